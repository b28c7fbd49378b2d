#pragma once
// The hover-board pad: standing on it fills its ring by 0.01 per physics step; at 0.95 it asks
// once for a rewarded ad ("Skeets") and switches its collider off. A paid ad starts the boost
// and removes the pad 0.1 s later; a declined one leaves the pad off for the visit.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

class hoverBordActiver : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Image> RoundImage;
    bool Flag = false;

    void ResetBar();
    void StartWorking();
    float fill() const { return fill_; }

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    static constexpr float kFillPerStep = 0.01f;
    static constexpr float kDestroyDelay = 0.1f;

private:
    void GrantReward();
    void OnAdResult(bool rewarded);
    void DestroyObj();
    void SetFill(float f);
    float fill_ = 0.f;
};
