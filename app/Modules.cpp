#include "app/Modules.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/LaunchOptions.h"

#if MORPHWAY_HAVE_PREFS
#include "engine/prefs/PlayerPrefs.h"
#endif
#if MORPHWAY_HAVE_PHYSICS
#include "engine/physics/Physics.h"
#endif
#if MORPHWAY_HAVE_ANIM
#include "engine/anim/AnimPrefabLoaders.h"
#include "engine/anim/Tweens.h"
#endif
#if MORPHWAY_HAVE_AUDIO
#include "engine/audio/AudioPrefabLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#endif
#if MORPHWAY_HAVE_SDK_COMMON
#include "sdk/common/SdkSetup.h"
#endif
#if MORPHWAY_HAVE_MONETIZATION_ADS
#include "monetization/ads/AdOverlay.h"
#include "monetization/ads/AdsSetup.h"
#endif
#if MORPHWAY_HAVE_VEHICLE_RACE
#include "vehicle_race/RaceContent.h"
#endif
#if MORPHWAY_HAVE_VEHICLE_RACE_UI
#include "vehicle_race/ui/RaceInterfaceBuilder.h"
#endif
#if MORPHWAY_HAVE_RENDER
#include "engine/render/RenderPrefabLoaders.h"
#endif
#if MORPHWAY_HAVE_UI
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPrefabLoaders.h"
#endif

namespace app {

#if MORPHWAY_HAVE_PREFS
namespace {
// A paused application may be killed without another frame: make recent writes durable.
class PrefsSaveOnPause : public engine::EngineSystem {
public:
    void OnApplicationPause(bool paused) override {
        if (paused) engine::PlayerPrefs::Save();
    }
};
}  // namespace
#endif

std::vector<Module> BuildModules() {
    std::vector<Module> modules;
#if MORPHWAY_HAVE_PREFS
    // First in, last out: components may still write preferences in OnApplicationQuit.
    modules.push_back({"prefs",
                       [](engine::Engine& e, const engine::LaunchOptions& o) {
                           // A store that cannot be used falls back to memory with its own
                           // error line; the game still runs.
                           engine::PlayerPrefs::Open(o.prefsPath);
                           e.AddSystem(std::make_unique<PrefsSaveOnPause>());
                           return true;
                       },
                       [] { engine::PlayerPrefs::Close(); }});
#endif
#if MORPHWAY_HAVE_PHYSICS
    modules.push_back({"physics",
                       [](engine::Engine& e, const engine::LaunchOptions&) {
                           engine::Physics::Install(e);
                           return true;
                       },
                       nullptr});
#endif
#if MORPHWAY_HAVE_ANIM
    modules.push_back({"anim",
                       [](engine::Engine& e, const engine::LaunchOptions&) {
                           engine::Tweens::Install(e);
                           engine::RegisterAnimPrefabLoaders();
                           return true;
                       },
                       nullptr});
#endif
#if MORPHWAY_HAVE_AUDIO
    modules.push_back({"audio",
                       [](engine::Engine& e, const engine::LaunchOptions& o) {
                           // Headless runs never open a sound device.
                           engine::AudioClip::SetDirectory(o.dataDir + "/audio");
                           engine::AudioSystem::Install(e, !o.headless);
                           engine::RegisterAudioPrefabLoaders();
                           return true;
                       },
                       nullptr});
#endif
#if MORPHWAY_HAVE_UI
    modules.push_back({"ui",
                       [](engine::Engine& e, const engine::LaunchOptions&) {
                           engine::EventSystem::Install(e);
                           engine::RegisterUiPrefabLoaders();
                           return true;
                       },
                       nullptr});
#endif
#if MORPHWAY_HAVE_RENDER
    // The window itself is opened by the frame loop; prefabs need the render components anyway.
    modules.push_back({"render",
                       [](engine::Engine&, const engine::LaunchOptions&) {
                           engine::RegisterRenderPrefabLoaders();
                           return true;
                       },
                       nullptr});
#endif
#if MORPHWAY_HAVE_SDK_COMMON
    modules.push_back({"sdk",
                       [](engine::Engine&, const engine::LaunchOptions& o) {
                           std::vector<std::string> errors;
                           bool ok = sdk::ConfigureFromCommandLine(
                               sdk::OptionsFromLaunch(o, o.dataDir + "/sdk_sim.json"), errors);
                           for (const auto& line : errors) engine::Debug::LogError(line);
                           return ok;
                       },
                       [] { sdk::ShutdownSdks(); }});
#endif
#if MORPHWAY_HAVE_MONETIZATION_ADS
    // After "sdk": the simulated networks read their settings from the loaded configuration.
    modules.push_back({"ads",
                       [](engine::Engine& e, const engine::LaunchOptions&) {
                           Monetization::AdsManagement::InstallAdSimulation(e);
                           // Draws the simulated ads over the game when there is a window.
                           Monetization::AdsManagement::InstallAdOverlay(e);
                           return true;
                       },
                       nullptr});
#endif
#if MORPHWAY_HAVE_VEHICLE_RACE
    // Broken race content stops the program with every problem listed, instead of a race on
    // half the data.
    modules.push_back({"race_content",
                       [](engine::Engine&, const engine::LaunchOptions& o) {
                           RaceContent::SetDataDir(o.dataDir);
                           const engine::DataErrors& problems = RaceContent::Problems();
                           return problems.ok();
                       },
                       nullptr});
#endif
#if MORPHWAY_HAVE_VEHICLE_RACE_UI
    modules.push_back({"race_ui",
                       [](engine::Engine&, const engine::LaunchOptions&) {
                           RaceInterfaceBuilder::Install();
                           return true;
                       },
                       nullptr});
#endif
    return modules;
}

}  // namespace app
