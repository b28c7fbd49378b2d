#pragma once
// The town's exit: the walker entering its trigger opens the door (its animator, disabled
// until then) and ends the visit at the gate.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

class FinishDoor : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Animator> _door;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool done_ = false;  // one visit end, however often the walker brushes the door
};
