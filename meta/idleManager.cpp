/*
 * Runs one visit to the town. OnEnable sets the scene up from what was paid for the first
 * building, and Update keeps the guide line on the walker and counts idle time toward an ad.
 * ActiveSkeets and DeActiveSkeets bracket the boost, joined by the completion of the fill bar's
 * tween. PlayerCompleteMeta sets ending_, which also stops the idle count, and schedules the scene
 * change.
 */
#include "meta/idleManager.h"

#include <cmath>

#include "boot/SplashManager.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/Text.h"
#include "meta/MetaServices.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UIUpdate.h"
#include "meta/UnlockStall.h"

namespace {
engine::StaticReset::Entry g_reset{"idleManager", [] { idleManager::Instance = nullptr; }};
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

int idleManager::index() {
    return engine::PlayerPrefs::GetInt(kRendererIndexKey, 0);
}
void idleManager::SetIndex(int value) {
    engine::PlayerPrefs::SetInt(kRendererIndexKey, value);
}

std::string idleManager::LevelIndexText() {
    return std::to_string(engine::PlayerPrefs::GetInt("LevelIndex", 0));
}

void idleManager::Awake() {
    Instance = this;
}

void idleManager::OnDestroy() {
    // Another instance may already have taken the pointer in its Awake, and this one's destruction
    // must not clear that.
    if (Instance == this) Instance = nullptr;
}

void idleManager::OnEnable() {
    // OnEnable runs again whenever the object is re-enabled; the music, the start event and the
    // exit button's timer belong to the first time only.
    if (begun_) return;
    begun_ = true;
    const int paid = FirstBuilding ? FirstBuilding->Paid() : 0;
    const int price = FirstBuilding ? FirstBuilding->_TotalPriceToUnlcok : 0;
    // With 30 of 100 paid the trail is on and the other room hidden; with 100 paid it is the
    // reverse. Without a first building both are 0, which counts as paid.
    AllOwToFollowTrail = paid < price;
    Show(OtherRoom, paid >= price);
    MetaServices::PlayMetaBg();
    Show(ExitBtn, false);
    MetaServices::TrackEvent("MetaStart_" + LevelIndexText());
    MetaServices::ShowBanner();
    Invoke("ActiveExitBtn", kExitButtonDelay, [this] { ActiveExitBtn(); });
    MetaServices::HideMrec();
}

void idleManager::OnDisable() {
    MetaServices::StopCountingSound();
}

void idleManager::Update() {
    if (AllOwToFollowTrail && TutorialRenderer && controller) {
        const engine::Vector3 origin = TutorialRenderer->transform()->position();
        const engine::Vector3 walker = controller->transform()->position();
        // The end point is an offset from the line's own transform, so moving that transform, as
        // FirstStallUnlocked does, moves where the line starts.
        Pos = {walker.x - origin.x, 0.01f, walker.z - origin.z};
        if (TutorialRenderer->positionCount() < 2) TutorialRenderer->SetPositionCount(2);
        TutorialRenderer->SetPosition(1, Pos);
    }

    if (idleNoticeAfter > 0.f && !ending_) {
        if (engine::PointerInput::GetMouseButton(0)) {
            // Only a touch that ends a visible notice resets the countdown and hides it; other
            // touches just restart the idle time.
            if (idleTimer_ >= idleNoticeAfter) ResetMetaTime();
            idleTimer_ = 0.f;
        } else if ((idleTimer_ += engine::Time::deltaTime()) >= idleNoticeAfter) {
            Show(ADSCanvas, true);
            // The cast drops the fraction, so 4.4 s left reads 4 and the last second reads 0.
            MetaTime -= engine::Time::deltaTime();
            if (ADSText)
                ADSText->text =
                    kNoticeText + std::to_string(static_cast<int>(std::max(0.f, MetaTime)));
            if (MetaTime <= 0.f) {
                ShowAd();
                // Without this the idle time would still be past the limit and the notice would
                // return on the next frame.
                idleTimer_ = 0.f;
            }
        }
    }
}

void idleManager::FirstStallUnlocked(UnlockStall* _FirstBuilding) {
    if (!_FirstBuilding || !_FirstBuilding->Firstpoint) return;
    if (TutorialRenderer && endGate) {
        // The line now starts at the gate and keeps its own height; Update goes on drawing it to
        // the walker while the trail is on.
        engine::Transform* line = TutorialRenderer->transform();
        const engine::Vector3 gate = endGate->transform()->position();
        line->SetPosition({gate.x, line->position().y, gate.z});
    }
    Show(OtherRoom, !AllOwToFollowTrail);
    ActiveRewardedItems();
    // The first call stores 1 and leaves with the trail still on; a later call finds 1 and turns
    // the trail and its line off. The count lives in PlayerPrefs, so it carries over between
    // visits.
    if (index() <= 0) {
        SetIndex(index() + 1);
        return;
    }
    AllOwToFollowTrail = false;
    if (TutorialRenderer) TutorialRenderer->gameObject()->SetActive(false);
}

void idleManager::DropIn(engine::Transform* item, float minSeconds, float maxSeconds) {
    // The item waits 2 units up until its delay is over, then falls to 0. Delay and duration are
    // drawn separately, so items started together land apart.
    item->SetLocalPosition({0.f, 2.f, 0.f});
    const float duration = engine::Random::Range(minSeconds, maxSeconds);
    const float delay = engine::Random::Range(minSeconds, maxSeconds);
    engine::Tweens::LocalMoveY(item, 0.f, duration).SetDelay(delay);
}

void idleManager::ActiveRewardedItems() {
    auto place = [this](const std::vector<engine::Ref<engine::Transform>>& points,
                        const std::shared_ptr<const engine::Prefab>& item) {
        if (!item) return;
        for (const auto& p : points) {
            if (!p) continue;
            engine::GameObject* go = engine::Instantiate(*item, p.get());
            go->SetActive(true);
            temp = go;
            DropIn(go->transform(), 0.6f, 1.3f);
        }
    };
    place(CashPts, Cashpot);
    place(bootPts, boot);
}

void idleManager::ActiveSkeets() {
    // Must run before the fill tween below is created, or it would stop that tween and the boost
    // would not end.
    engine::Tweens::KillAll(false);
    // What the stop leaves half done is put right: a running cash count-up shows the balance,
    // dropped-in cash pots land.
    UIUpdate::SetTotalCoins(UIUpdate::TotalCoins());
    for (const auto& p : CashPts)
        if (p)
            for (engine::Transform* c : p->children()) c->SetLocalPosition({0.f, 0.f, 0.f});

    boosted_ = true;
    if (controller) {
        controller->ActiveSkeets();
        controller->ActiveEffect();
        Invoke("DeActiveEffect", 1.f, [this] {
            if (controller) controller->DeActiveEffect();
        });
    }
    Show(BootsUI, true);
    for (const auto& p : bootPts)
        if (p) p->gameObject()->SetActive(false);
    engine::Image* fill = BootsFillimage.get();
    if (fill) fill->SetFillAmount(1.f);
    // This tween is the boost's clock as well as its bar: with 7 s the bar is at half after 3.5 s,
    // and its completion ends the boost even when there is no image.
    engine::Tweens::Float(this, 1.f, 0.f, SkeetsTime,
                          [fill](float v) {
                              if (fill) fill->SetFillAmount(v);
                          })
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { DeActiveSkeets(); });
}

void idleManager::DeActiveSkeets() {
    boosted_ = false;
    if (controller) controller->DeActiveSkeets();
    Show(BootsUI, false);
    for (const auto& p : bootPts) {
        if (!p) continue;
        // The pads hidden at the start of the boost return, and the first child of each drops in
        // again.
        p->gameObject()->SetActive(true);
        if (p->childCount() > 0) DropIn(p->GetChild(0), 0.8f, 1.8f);
    }
}

void idleManager::PlayerCompleteMeta(bool OnGate) {
    // The door and the exit button may both fire; the visit ends once.
    if (ending_) return;
    // Set before anything is scheduled, so a second call cannot load the next scene twice.
    ending_ = true;
    Show(FadeScreen, true);
    if (OnGate) {
        if (controller) controller->MoveToEndPt(EntPt);
        Invoke("LoadNextScene", kGateEndDelay, [this] { LoadNextScene(); });
        MetaServices::TrackEvent("MetaEndoOnGate" + LevelIndexText());
    } else {
        Invoke("LoadNextScene", kButtonEndDelay, [this] { LoadNextScene(); });
    }
    MetaServices::TrackEvent("Meta_End" + LevelIndexText());
    MetaServices::PlayInterstitialAd("Meta_End");
}

void idleManager::LoadNextScene() {
    SplashManager::LoadThroughLoader(SceneId::VehicleRace);
    MetaServices::PlayInterstitialAd("LoadNext_");
}

void idleManager::AnimateText(int startvalue, int EndValue, float Time, int RewardAmount) {
    UIUpdate::AddCoins(RewardAmount);
    engine::Text* text = UIUpdate::GetCoinsText();
    // Set after AddCoins, so the count starts from startvalue whatever that call left in the
    // label.
    if (text) text->text = std::to_string(startvalue);
    // The count is display only; at its end the stored balance is written, which corrects an
    // EndValue that differs from it.
    engine::Tweens::Int(text, startvalue, EndValue, Time, [text](int v) {
        if (text) text->text = std::to_string(v);
    }).OnComplete([] { UIUpdate::SetTotalCoins(UIUpdate::TotalCoins()); });
}

void idleManager::ShowAd() {
    MetaServices::PlayInterstitialAd("MetaIdle");
    ResetMetaTime();
}

void idleManager::ResetMetaTime() {
    MetaTime = 4.5f;
    Show(ADSCanvas, false);
    if (ADSText) ADSText->text = kNoticeText + std::to_string(static_cast<int>(MetaTime));
}

void idleManager::ActiveExitBtn() {
    Show(ExitBtn, true);
}
