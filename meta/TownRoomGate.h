#pragma once
// The fence in front of the other room: it stands (and blocks the walker) exactly while the
// room is hidden, so the far part of the town opens with its first building.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class TownRoomGate : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> room;
    engine::Ref<engine::GameObject> fence;

    void Update() override;
};
