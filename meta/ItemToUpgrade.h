#pragma once
// A pad's item: `Items` (hidden at start) appears and the pad's object goes away.
#include "engine/core/Object.h"
#include "meta/RewardOnVideo.h"

namespace engine {
class GameObject;
}
class RewardBtn;

class ItemToUpgrade : public RewardOnVideo {
public:
    engine::Ref<engine::GameObject> Items;
    engine::Ref<RewardBtn> RewardVideoBtn;

    void Start() override;
    void UpgradeViaVideo() override;
};
