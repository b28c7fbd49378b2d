/*
 * Builds a panel of buttons for trying out ads by hand. Toggle creates it on first use through
 * Build and then flips its visibility; g_panel keeps it to one instance, which survives scene
 * loads. The buttons call AdsManager rather than a network adapter, so a press takes the same
 * route as a request from the game. The manager is looked up at each press, and without one the
 * press shows no ad.
 */
#include "monetization/ads/AdTesting.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/events/Qv_Extensions.h"

using Monetization::Qv_Extensions;
using Monetization::AdsManagement::AdSdkType;
using Monetization::AdsManagement::AdsManager;

namespace {
AdTesting* g_panel = nullptr;
engine::StaticReset::Entry g_reset{"AdTesting", [] { g_panel = nullptr; }};

AdsManager* Ads() {
    return AdsManager::Instance;
}
}  // namespace

void AdTesting::ShowBanner() {
    if (auto* a = Ads()) a->ShowBanner();
}
void AdTesting::Hide() {
    if (auto* a = Ads()) a->HideBanner();
}
void AdTesting::DestroyBanner() {
    if (auto* a = Ads()) a->DestroyBanner();
}
void AdTesting::ShowMrec() {
    if (auto* a = Ads()) a->ShowMrec();
}
void AdTesting::HideMrec() {
    if (auto* a = Ads()) a->HideMrec();
}
void AdTesting::DestroyMrec() {
    if (auto* a = Ads()) a->DestroyMrec();
}
void AdTesting::ShowAppOpen() {
    if (auto* a = Ads()) a->ShowAppOpen();
}
void AdTesting::ShowInterstitial() {
    if (auto* a = Ads()) a->PlayInterstitialAd("Testing", false);
}
void AdTesting::ShowRewarded() {
    // The callback holds no pointer to the panel, so it may run after the panel is gone.
    if (auto* a = Ads())
        a->PlayRewardedAd(
            [](bool completed) {
                Qv_Extensions::ShowAndroidToast(completed ? "Rewarded Ad Completed"
                                                          : "Rewarded Ad NOT Completed");
            },
            "Testing");
}
// The choice goes into the settings object held by the manager, so hiding or destroying the panel
// does not undo it.
void AdTesting::SwitchToAdmob() {
    Qv_Extensions::LogDebug("Switching to Admob");
    if (auto* a = Ads(); a && a->adsSettings)
        a->adsSettings->OverrideAllPrioritiesTo(AdSdkType::Admob);
}
void AdTesting::SwitchToApplovin() {
    Qv_Extensions::LogDebug("Switching to Applovin");
    if (auto* a = Ads(); a && a->adsSettings)
        a->adsSettings->OverrideAllPrioritiesTo(AdSdkType::Applovin);
}

AdTesting* AdTesting::instance() {
    return g_panel;
}

// Clearing the pointer lets Build make a new panel later; the comparison keeps another instance
// from wiping it.
void AdTesting::OnDestroy() {
    if (g_panel == this) g_panel = nullptr;
}

AdTesting* AdTesting::Build() {
    if (g_panel) return g_panel;
    engine::RectTransform* root = engine::RectTransform::Create("AdTesting");
    auto* canvas = root->gameObject()->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 1000;  // over the game's screens
    AdTesting* panel = root->gameObject()->AddComponent<AdTesting>();
    engine::Object::DontDestroyOnLoad(root->gameObject());

    engine::RectTransform* back = engine::RectTransform::Create("Panel", root);
    back->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1560});
    back->gameObject()->AddComponent<engine::Image>()->color = {0.08f, 0.08f, 0.1f, 0.92f};

    const std::vector<std::pair<std::string, std::function<void(AdTesting&)>>> buttons = {
        {"Show Banner", &AdTesting::ShowBanner},
        {"Hide Banner", &AdTesting::Hide},
        {"Destroy Banner", &AdTesting::DestroyBanner},
        {"Show Interstitial", &AdTesting::ShowInterstitial},
        {"Show Rewarded", &AdTesting::ShowRewarded},
        {"Show MREC", &AdTesting::ShowMrec},
        {"Hide MREC", &AdTesting::HideMrec},
        {"Destroy MREC", &AdTesting::DestroyMrec},
        {"Show App Open", &AdTesting::ShowAppOpen},
        {"Switch to AdMob", &AdTesting::SwitchToAdmob},
        {"Switch to AppLovin", &AdTesting::SwitchToApplovin},
    };
    // Centre of the first button, measured from the panel's centre: 780 - 90 = 690. Each next one
    // sits 132 lower, which leaves 20 between buttons 112 high. The eleventh is at 690 - 1320 =
    // -630 with its lower edge at -686; a twelfth would reach -818, past the panel's edge at -780.
    const float top = 1560.f / 2 - 90.f;
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::RectTransform* b = engine::RectTransform::Create(buttons[i].first, back);
        b->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, top - static_cast<float>(i) * 132.f},
               {780, 112});
        b->gameObject()->AddComponent<engine::Image>()->color = {0.25f, 0.45f, 0.85f, 1.f};
        auto* button = b->gameObject()->AddComponent<engine::Button>();
        // Copied into the listener, since the button list is local and gone by the time of a
        // click. The raw panel pointer holds because the buttons are children of the panel's own
        // object.
        auto action = buttons[i].second;
        button->onClick.AddListener([panel, action] { action(*panel); });
        engine::RectTransform* label = engine::RectTransform::Create("Label", b);
        // Anchors from 0 to 1 with no extra size make the label fill its button.
        label->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* text = label->gameObject()->AddComponent<engine::Text>();
        text->text = buttons[i].first;
        text->fontSize = 44;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->color = engine::Color::white();
        // Keeps the label from catching presses meant for the button beneath it.
        text->raycastTarget = false;
    }
    // Left hidden, so that the first Toggle shows the panel.
    root->gameObject()->SetActive(false);
    g_panel = panel;
    return panel;
}

void AdTesting::Toggle() {
    AdTesting* p = Build();
    engine::GameObject* go = p->gameObject();
    go->SetActive(!go->activeSelf());
    engine::Debug::Log(go->activeSelf() ? "AdTesting: panel shown" : "AdTesting: panel hidden");
}
