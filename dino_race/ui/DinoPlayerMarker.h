#pragma once
// The player's mark in a drawn race: a ring in the player's colour on the ground round its
// dino's feet, whatever the species, turning slowly, so the player finds itself among
// opponents of the same species at a glance (its name floats above). Drawing only.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class DinoPlayerMarker : public engine::MonoBehaviour {
public:
    // The ring, under this object (a child of the racer), in `tint`.
    void Build(const engine::Color& tint);
    void LateUpdate() override;

private:
    engine::Transform* ring_ = nullptr;
    float time_ = 0.f;
};
