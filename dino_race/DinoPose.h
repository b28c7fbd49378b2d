#pragma once
// Poses a species model built from parts for the animator's "State" (a DinoAnimType): legs
// swing when running or walking, wings flap or spread, the body rolls, tilts over in death,
// sinks to swim. Drawing only: it moves parts of the model, never the racer or its collider.
// The body's young shape (blend shape 0 of `body`, 0..100) enlarges the head.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class BlendShapes;
class Transform;
}  // namespace engine

class DinoPose : public engine::MonoBehaviour {
public:
    engine::Animator* animator = nullptr;
    engine::BlendShapes* body = nullptr;
    engine::Transform* model = nullptr;  // the root the whole-body moves apply to
    float stride = 10.f;                 // leg swings per second at Run

    int state() const;
    void Start() override;
    void LateUpdate() override;

private:
    struct Part {
        engine::Transform* t = nullptr;
        engine::Vector3 pos, euler, scale;
    };
    Part Take(const char* name) const;
    std::vector<Part> legsA_, legsB_, wings_;
    Part head_, tail_, neck_, root_;
    float phase_ = 0.f;
};
