/*
 * Builds a scene of one spinning object, made through the static Create, not the scene argument.
 */
#include "scenes/PlaceholderScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "scenes/PlaceholderSpinner.h"

void BuildPlaceholderScene(engine::Scene&) {
    engine::AwakeBatch batch;
    engine::GameObject* cube = engine::GameObject::Create("Spinner");
    cube->AddComponent<PlaceholderSpinner>();
}
