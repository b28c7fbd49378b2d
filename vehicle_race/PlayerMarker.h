#pragma once
// The player's mark: an arrow in the player's colour that floats over the racer whatever its
// form, so the player finds themselves among the opponents at a glance. Drawing only.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class PlayerMarker : public engine::MonoBehaviour {
public:
    float height = 3.9f;  // over the racer's feet, world units

    // The arrow's parts, under this object, in `tint`.
    void Build(const engine::Color& tint);
    void LateUpdate() override;

private:
    float time_ = 0.f;
};
