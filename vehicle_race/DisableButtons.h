#pragma once
// A zone before the finish: takes the player's form buttons away on entry and carries a
// player's boat forward at 5 units per second for the rest of the race.
#include "engine/core/Behaviour.h"

namespace engine {
class Rigidbody;
}

class DisableButtons : public engine::MonoBehaviour {
public:
    engine::Rigidbody* rb = nullptr;
    bool move = false;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void FixedUpdate() override;
};
