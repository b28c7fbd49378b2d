#pragma once
// What a rewarded pad grants once its ad was watched; the base grants nothing.
#include "engine/core/Behaviour.h"

class RewardOnVideo : public engine::MonoBehaviour {
public:
    virtual void UpgradeViaVideo() {}
};
