#pragma once
// On a segment's root: its type, and where the next segment starts (the "endPoint" child of
// its "Dev" child).
#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

class PlatformHandler : public engine::MonoBehaviour {
public:
    PlatformType platformType = PlatformType::Start;

    // World position of Dev/endPoint; the origin when it is missing.
    engine::Vector3 EndingPos();

private:
    engine::GameObject* _devGmObj = nullptr;  // found on demand
};
