#pragma once
// The finish zone. The player's entry freezes the camera, takes the form buttons away and plays
// the win sound; every racer's exit stops that racer and ranks it (`index`, 0 = first). The
// player's exit reports the win with its position.
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

class FinishLine : public engine::MonoBehaviour {
public:
    int index = 0;  // position of the next racer to leave the line
    engine::GameObject* particle = nullptr;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
