#pragma once
// An interface element that sits on the screen over a point of the world (a pad's price and
// progress ring): every frame it moves to where the camera shows `target` + `offset`, and it
// hides its children while that point is behind the camera, its target is hidden or it would
// reach into the band kept at the bottom. Far away it may draw them smaller.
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
    // Beyond this distance from the camera (world units) the content shrinks with it, down to
    // minScale, so labels far up the screen stay apart; 0 keeps one size.
    float referenceDistance = 0.f;
    float minScale = 0.75f;
    // Canvas units kept clear at the bottom of the screen (the banner's band): a label that
    // would reach into it hides.
    float bottomReserve = 0.f;

    void LateUpdate() override;
};
