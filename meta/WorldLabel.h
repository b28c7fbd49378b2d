#pragma once
// An interface element that sits on the screen over a point of the world (a pad's price and
// progress ring): every frame it moves to where the camera shows `target` + `offset`, and it
// hides its children while that point is behind the camera or its target is hidden.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class WorldLabel : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset{};
    engine::Ref<engine::GameObject> content;  // what is hidden off screen

    void LateUpdate() override;
};
