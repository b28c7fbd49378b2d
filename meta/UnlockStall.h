#pragma once
// A building bought over time: while the walker stands on the pad, every physics step moves
// the walker's CoinsGivingSpeed (truncated) of cash from "UserCash" into the stall, saved at
// once under the parent's name, until the price is paid; then the building appears and the
// pad switches off. The last step may overshoot the price by less than one step.
#include <string>

#include "engine/ui/EventList.h"
#include "meta/Stall.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

class UnlockStall : public Stall {
public:
    int _TotalPriceToUnlcok = 0;
    int RemainigPriceToUnlock = 0;
    engine::Ref<engine::GameObject> Btn;
    engine::Ref<engine::Animator> _BtnAnim;
    engine::Ref<engine::Animator> _CashAnim;
    engine::Ref<engine::Image> borderFill;
    engine::Ref<engine::Text> PrizeTxt;
    engine::EventList<> OnUnlock;
    engine::Ref<engine::GameObject> DisablePanel;
    engine::Ref<engine::GameObject> ObjToUnlcok;
    bool Firstpoint = false;
    bool IsEnter = false;
    float speed = 5.f;

    // Paid so far (the saved integer) has reached the price.
    bool IsUnlocked() const;
    int Paid() const;

    // One payment step of `speed`.
    void StartWorking();
    void Unlocked(bool Playound);

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void ShowProgress(int paid);
    void Trigger(const engine::Ref<engine::Animator>& a, const char* name);
};
