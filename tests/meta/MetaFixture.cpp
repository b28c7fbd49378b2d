/*
 * Sets up and tears down the small town the tests play in, and builds its objects in code.
 * Construction opens the preference store and then starts an engine with physics, tweens and the
 * event system. The builders fill that engine with a walker, stalls, a counter and a scene
 * controller, and Steps moves time on so that they act on each other. Reported event names collect
 * in one list through an observer that is set at each start and cleared before each shutdown.
 * Relaunch repeats the whole cycle on the same preference file, so what was saved is all that
 * carries over.
 */
#include "tests/meta/MetaFixture.h"

#include <algorithm>

#include "boot/GameServices.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UIUpdate.h"
#include "meta/UnlockStall.h"
#include "meta/idleManager.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/ads/AdsSetup.h"
#include "sdk/common/SdkSetup.h"
#include "sdk/sim/Phone.h"

namespace metatest {

using engine::GameObject;
using engine::Vector3;

// The store is opened before the engine starts, so components find their saved values from the
// first frame on.
MetaTest::MetaTest() {
    engine::PlayerPrefs::Open(dir.File("prefs.db"));
    Start();
}

// Teardown runs in the reverse order of setup. The observer goes first because its lambda holds
// this fixture and would otherwise outlive the event list. The store closes last, so components
// can still reach it while the engine shuts down.
MetaTest::~MetaTest() {
    GameServices::SetEventObserver(nullptr);
    te->engine().Shutdown();
    te.reset();
    engine::PlayerPrefs::Close();
}

void MetaTest::Start() {
    te = std::make_unique<testsupport::TestEngine>();
    engine::Physics::Install(te->engine());
    engine::Tweens::Install(te->engine());
    es = &engine::EventSystem::Install(te->engine());
    GameServices::SetEventObserver([this](const std::string& e) { events.push_back(e); });
}

// Acts like quitting the app and opening it again. Events are cleared, so counts taken afterwards
// cover the new launch alone. Start replaces the engine and the event system, so object pointers
// taken earlier must not be used again; tests build their objects anew.
void MetaTest::Relaunch() {
    GameServices::SetEventObserver(nullptr);
    te->engine().Shutdown();
    te.reset();
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.File("prefs.db"));
    events.clear();
    Start();
}

void MetaTest::Steps(int n) {
    te->engine().RunFrames(n, 0.02);
}

// Counts exact matches, so a stall's event has to be asked for with its key appended, as in
// BuildingBuyonCashBakery.
size_t MetaTest::EventCount(const std::string& name) const {
    return static_cast<size_t>(std::count(events.begin(), events.end(), name));
}

engine::Animator* MetaTest::AnimatorOf(GameObject* go) {
    return go ? go->GetComponent<engine::Animator>() : nullptr;
}

// The body is kinematic and without gravity, so the walker stays where a test puts it. Tests move
// it by setting its position, and the physics step that follows notices the pad. The stick may be
// null.
Meta_PlayerController* MetaTest::Walker(Vector3 at, engine::Joystick* stick) {
    GameObject* go = GameObject::Create("Walker");
    go->tag = "Player";
    go->transform()->SetPosition(at);
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2.719255f);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    auto* anim = go->AddComponent<engine::Animator>();
    anim->AddParameter(Meta_PlayerController::kForward, engine::Animator::ParameterType::Float);
    auto* w = go->AddComponent<Meta_PlayerController>();
    w->joystick = stick;
    // Each effect slot gets its own hidden child object, so the controller has something to switch
    // in every slot and the looks move along with the walker.
    for (auto* slot : {&w->LeftSkeets, &w->RightSkeets, &w->WindEffect, &w->Effect}) {
        GameObject* look = GameObject::Create("Look", go->transform());
        look->SetActive(false);
        *slot = look;
    }
    return w;
}

// The box is a trigger, so the walker can stand inside it instead of being blocked. The position
// is set after parenting.
GameObject* MetaTest::PadObject(const std::string& name, Vector3 at, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize({2.f, 2.f, 2.f});
    box->SetIsTrigger(true);
    return go;
}

// The key becomes the parent's name, and the stall saves its paid amount in the preferences under
// that name. Two stalls built with one key therefore share one amount. The stall's fields are
// filled in after the component is added, so a test should build the stall completely before it
// steps.
UnlockStall* MetaTest::Stall(const std::string& key, int price, Vector3 at) {
    GameObject* parent = GameObject::Create(key);
    GameObject* pad = PadObject("Pad", at, parent->transform());
    auto* s = pad->AddComponent<UnlockStall>();
    s->Parent = parent;
    s->_TotalPriceToUnlcok = price;
    GameObject* btn = GameObject::Create("Btn", pad->transform());
    btn->AddComponent<engine::Animator>();
    s->Btn = btn;
    GameObject* cash = GameObject::Create("CashAnim", pad->transform());
    s->_CashAnim = cash->AddComponent<engine::Animator>();
    GameObject* building = GameObject::Create("Building", parent->transform());
    building->SetActive(false);
    s->ObjToUnlcok = building;
    GameObject* panel = GameObject::Create("DisablePanel", pad->transform());
    s->DisablePanel = panel;
    auto* rt = engine::RectTransform::Create("Ring");
    s->borderFill = rt->gameObject()->AddComponent<engine::Image>();
    s->PrizeTxt =
        engine::RectTransform::Create("Price")->gameObject()->AddComponent<engine::Text>();
    return s;
}

UIUpdate* MetaTest::Counter() {
    auto* rt = engine::RectTransform::Create("Cash");
    auto* text = rt->gameObject()->AddComponent<engine::Text>();
    auto* c = rt->gameObject()->AddComponent<UIUpdate>();
    c->Text = text;
    c->SetEnabled(false);  // pick up the text as a scene file would
    c->SetEnabled(true);
    return c;
}

// The controller's object is switched off before the component is added and is returned that way,
// so a test can finish the scene and then activate it. A null stall is allowed and leaves the
// controller without a first building or an unlock listener.
idleManager* MetaTest::Manager(UnlockStall* first) {
    GameObject* go = GameObject::Create("idleManager");
    go->SetActive(false);
    auto* m = go->AddComponent<idleManager>();
    m->FirstBuilding = first;
    if (first) {
        first->Firstpoint = true;
        // The listener keeps both raw pointers, so controller and stall must still exist whenever
        // the unlock fires.
        first->OnUnlock.AddListener([m, first] { m->FirstStallUnlocked(first); });
    }
    GameObject* line = GameObject::Create("GuideLine");
    line->transform()->SetPosition({0.f, 0.01f, 6.f});
    auto* lr = line->AddComponent<engine::LineRenderer>();
    lr->useWorldSpace = false;
    lr->SetPositionCount(2);
    m->TutorialRenderer = lr;
    GameObject* gate = GameObject::Create("EndGate");
    gate->transform()->SetPosition({3.f, 0.f, -36.f});
    m->endGate = gate;
    m->OtherRoom = GameObject::Create("OtherRoom");
    m->ExitBtn = GameObject::Create("ExitBtn");
    GameObject* fade = GameObject::Create("Fade");
    fade->SetActive(false);
    m->FadeScreen = fade;
    GameObject* boots = GameObject::Create("BootsUI");
    boots->SetActive(false);
    m->BootsUI = boots;
    m->BootsFillimage =
        engine::RectTransform::Create("BootsFill")->gameObject()->AddComponent<engine::Image>();
    m->EntPt = {0.f, 0.f, -39.f};
    return m;
}

bool MetaTest::EnableAds() {
    sdk::SdkOptions so;
    so.simConfigPath = testsupport::SourceDir() + "/data/sdk_sim.json";
    // Zero start delays and short loads and shows keep the number of simulated steps small. A
    // rewarded ad of 0.5 s, for example, spans 25 steps.
    so.simOverrides = {"admob.initSeconds=0",
                       "admob.loadSeconds=0.1",
                       "admob.fullScreen.rewardedSeconds=0.5",
                       "admob.fullScreen.interstitialSeconds=0.5",
                       "admob.fullScreen.skipAfterSeconds=0.2",
                       "admob.fullScreen.lingerSeconds=0.05",
                       "applovin.initSeconds=0",
                       "applovin.loadSeconds=0.1",
                       "applovin.fullScreen.rewardedSeconds=0.5",
                       "applovin.fullScreen.interstitialSeconds=0.5",
                       "applovin.fullScreen.skipAfterSeconds=0.2",
                       "applovin.fullScreen.lingerSeconds=0.05",
                       "firebase.dependencyCheckSeconds=0"};
    std::vector<std::string> errors;
    // Failures are reported without stopping the test, so callers wrap the result in ASSERT_TRUE.
    if (!sdk::ConfigureFromCommandLine(so, errors)) {
        for (const auto& e : errors) ADD_FAILURE() << e;
        return false;
    }
    Monetization::AdsManagement::InstallAdSimulation(te->engine());
    auto* ads = Monetization::AdsManagement::CreateAdsObject();
    if (!ads) return false;
    // Waits at most 1000 steps, which is 20 s of simulated time, and stops as soon as a rewarded
    // ad is ready.
    for (int i = 0; i < 50 * 20 && !ads->RewardedAdAvailable(); ++i) Steps(1);
    if (!ads->RewardedAdAvailable()) {
        ADD_FAILURE() << "no rewarded ad became ready";
        return false;
    }
    return true;
}

// Returns at once if nothing is showing. Reaching the limit is not reported as a failure: the
// default of 10 s simply ends after about 500 steps.
void MetaTest::WaitForAdToClose(double maxSeconds) {
    for (double s = 0; s < maxSeconds && sdk::sim::PhoneScreen::FullScreenShowing(); s += 0.02)
        Steps(1);
}

}  // namespace metatest
