#pragma once
// A course segment (a template in data/platforms/ and its placed copies). Placed end to end:
// the next segment starts at this one's end point.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "vehicle_race/RaceEnums.h"

namespace engine {
class GameObject;
class Prefab;
class Transform;
}  // namespace engine

class SimplePlatform : public engine::MonoBehaviour {
public:
    PlatformTypes PlatformType = PlatformTypes::Road_1;
    std::vector<engine::GameObject*> variants;  // [0] is the visible body
    std::vector<std::shared_ptr<const engine::Prefab>> decor;
    engine::Transform* endPoint = nullptr;
    engine::Vector3 decorPosition{};

    // Shows variants[0] in the palette of `variant`, and copies one decoration picked at random
    // (when there is any) at decorPosition.
    void SetVariant(platformVariant variant);
    // World position of the end point; the origin when there is none.
    engine::Vector3 EndPoint() const;
};
