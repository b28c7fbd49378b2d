/*
 * Drives a headless vehicle race and its interface for the tests. The constructor starts the game
 * modules and records vibrations, then LoadRace registers the scenes and switches to the race. The
 * accessors, taps and race finish need that live scene, while the level queries read only the
 * shared content table. Tests that want ads call EnableAds before LoadRace. Game time passes only
 * while a helper runs frames.
 */
#include "tests/vehicle_race/ui/RaceUiFixture.h"

#include "app/Modules.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "engine/ui/EventSystem.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/ads/AdsSetup.h"
#include "scenes/LoaderScene.h"
#include "scenes/RaceSceneSettings.h"
#include "scenes/SceneRegistry.h"
#include "sdk/common/SdkSetup.h"
#include "sdk/sim/AdScreen.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/ui/RaceInterfaceHandle.h"
#include "vehicle_race/ui/UiManager.h"

namespace raceuitest {
namespace {

// The interface's modules. The ads come later, in the tests that ask for them (EnableAds), and
// LoadRace registers the scenes.
app::Wiring InterfaceWiring() {
    using namespace app::modules;
    app::Wiring w;
    w.modules = {PrefsInMemory(), Physics(), Anim(), Audio(), Ui(),
                 app::modules::RaceContent(), RaceUi()};
    return w;
}

}  // namespace

RaceUiTest::RaceUiTest() : t(InterfaceWiring()) {
    engine::Screen::SetResolution(540, 960);
    es = t.engine().GetSystem<engine::EventSystem>();
    engine::Vibration::SetBackend([this](int64_t ms, int) {
        vibrations.push_back(ms);
        return true;
    });
}

// The vibration backend is static and its lambda captures this fixture, so it has to be removed
// here; a later vibration would otherwise write to a destroyed vector.
RaceUiTest::~RaceUiTest() {
    engine::Vibration::SetBackend(nullptr);
}

void RaceUiTest::LoadRace(RaceSceneOptions options) {
    SceneRegistry scenes(t.services().options());
    scenes.Add(SceneId::Loader, BuildLoaderScene);
    // The options are captured by value because the loader can build the race again after LoadRace
    // has returned, as when a win is declined.
    scenes.Add<RaceSceneSettings>(SceneId::VehicleRace,
                                  [options](SceneBuild& b, const RaceSceneSettings& settings) {
                                      BuildRaceScene(b, settings, options);
                                  });
    // An ASSERT_ macro returns from this function alone, so it must stay void, and the calling
    // test runs on after a failed load.
    ASSERT_TRUE(scenes.ok()) << scenes.problems().Format();
    t.engine().SwitchScene(BuildIndex(SceneId::VehicleRace));
    t.Frames(1);
    ASSERT_NE(UiManager::instance, nullptr);
    ASSERT_NE(RaceInterfaceHandle::Current(), nullptr);
}

int RaceUiTest::LevelOffering(VehicleType type) {
    const auto& levels = RaceContent::Get().levels.Data;
    for (size_t i = 0; i < levels.size(); ++i)
        for (VehicleType v : levels[i].vehicles)
            if (v == type) return static_cast<int>(i);
    return -1;
}

VehicleType RaceUiTest::FirstForm(int levelIndex) {
    // An index outside the table, or a level without vehicles, makes at() throw std::out_of_range.
    return Forms(levelIndex).at(0);
}

std::vector<VehicleType> RaceUiTest::Forms(int levelIndex) {
    return RaceContent::Get().levels.Data.at(levelIndex).vehicles;
}

int RaceUiTest::LevelCount() {
    return static_cast<int>(RaceContent::Get().levels.Data.size());
}

const RaceInterfaceObjects& RaceUiTest::ui() const {
    // Looked up on each call, so after a reload it answers for the new scene; a reference kept
    // from before the reload must not be used.
    return RaceInterfaceHandle::Current()->objects;
}

UiManager& RaceUiTest::manager() const {
    return *UiManager::instance;
}

bool RaceUiTest::EnableAds(const std::vector<std::string>& sim, bool waitForRewarded) {
    sdk::SdkOptions so;
    so.simConfigPath = testsupport::SourceDir() + "/data/sdk_sim.json";
    so.simOverrides = {"admob.initSeconds=0",
                       "admob.loadSeconds=0.1",
                       "admob.fullScreen.interstitialSeconds=0.5",
                       "admob.fullScreen.rewardedSeconds=0.5",
                       "admob.fullScreen.skipAfterSeconds=0.2",
                       "admob.fullScreen.lingerSeconds=0.05",
                       "applovin.initSeconds=0",
                       "applovin.loadSeconds=0.1",
                       "applovin.fullScreen.interstitialSeconds=0.5",
                       "applovin.fullScreen.rewardedSeconds=0.5",
                       "applovin.fullScreen.skipAfterSeconds=0.2",
                       "applovin.fullScreen.lingerSeconds=0.05",
                       "firebase.dependencyCheckSeconds=0"};
    so.simOverrides.insert(so.simOverrides.end(), sim.begin(), sim.end());
    std::vector<std::string> errors;
    if (!sdk::ConfigureFromCommandLine(so, errors)) {
        for (const auto& e : errors) ADD_FAILURE() << e;
        return false;
    }
    Monetization::AdsManagement::InstallAdSimulation(t.engine());
    auto* ads = Monetization::AdsManagement::CreateAdsObject();
    if (!ads) return false;
    // Tests whose networks are set to fail pass false, since the wait below would run out and fail
    // them.
    if (!waitForRewarded) return true;
    // At most 1200 frames, 20 seconds at 60 frames a second; an ad that is already ready costs
    // none.
    for (int i = 0; i < 60 * 20 && !ads->RewardedAdAvailable(); ++i) t.Frames(1);
    if (!ads->RewardedAdAvailable()) {
        ADD_FAILURE() << "no rewarded ad became ready";
        return false;
    }
    return true;
}

bool RaceUiTest::AdShowing() {
    return sdk::sim::AdScreen::FullScreenShowing();
}

void RaceUiTest::WaitForAdToClose(double maxSeconds) {
    // Reaching maxSeconds reports nothing, so a caller that depends on the close must check
    // AdShowing itself.
    for (double s = 0; s < maxSeconds && AdShowing(); s += testsupport::TestGame::kFrame)
        t.Frames(1);
}

bool RaceUiTest::Tap(const engine::Component* control) {
    // This frame also moves the game on, so a tap that must land in the current frame goes to
    // es->TapOn directly.
    t.Frames(1);
    return es->TapOn(control);
}

void RaceUiTest::FinishRace(int position) {
    LEVELMANAGER::Instance->OnWin(position);
    // Outlasts the 2 s delay by 0.1 s; with ads enabled an interstitial may already be up on
    // return.
    t.Seconds(2.1);
}

bool RaceUiTest::Shown(const engine::GameObject* go) {
    // An active object under an inactive parent counts as not shown, and so does null.
    return go && go->activeInHierarchy();
}
bool RaceUiTest::Shown(const engine::Component* c) {
    return c && Shown(c->gameObject());
}

}  // namespace raceuitest
