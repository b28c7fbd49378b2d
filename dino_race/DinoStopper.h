#pragma once
// A trigger volume that halts every racer entering it, for good (its speedModifier becomes 0).
#include "engine/core/Behaviour.h"

class DinoStopper : public engine::MonoBehaviour {
public:
    void OnTriggerEnter(engine::Collider* other) override;
};
