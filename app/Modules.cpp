#include "app/Modules.h"

#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "dino_race/DinoContent.h"
#include "dino_race/ui/DinoInterfaceBuilder.h"
#include "engine/anim/AnimPrefabLoaders.h"
#include "engine/anim/Tweens.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPrefabLoaders.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/data/ContentSet.h"
#include "engine/effects/EffectPrefabLoaders.h"
#include "engine/physics/Physics.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/FreeFlyCamera.h"
#include "engine/render/RenderPrefabLoaders.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiPrefabLoaders.h"
#include "meta/TownContent.h"
#include "monetization/ads/AdOverlay.h"
#include "monetization/ads/AdsSettingsAsset.h"
#include "monetization/ads/AdsSetup.h"
#include "scenes/SceneExtensions.h"
#include "sdk/common/SdkSetup.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceVisuals.h"
#include "vehicle_race/ui/RaceInterfaceBuilder.h"

namespace app {
namespace {

// A paused application may be killed without another frame: make recent writes durable.
class PrefsSaveOnPause : public engine::EngineSystem {
public:
    void OnApplicationPause(bool paused) override {
        if (paused) engine::PlayerPrefs::Save();
    }
};

}  // namespace

namespace modules {

Module Prefs() {
    return {"prefs",
            [](engine::Engine& e, const engine::LaunchOptions& o) {
                // A store that cannot be used falls back to memory with its own error line;
                // the game still runs.
                engine::PlayerPrefs::Open(PrefsPath(o));
                e.AddSystem(std::make_unique<PrefsSaveOnPause>());
                return true;
            },
            [] { return engine::PlayerPrefs::Close(); }};
}

Module PrefsInMemory() {
    return {"prefs",
            [](engine::Engine&, const engine::LaunchOptions&) {
                engine::PlayerPrefs::OpenInMemory();
                return true;
            },
            [] { return engine::PlayerPrefs::Close(); }};
}

Module Physics() {
    return {"physics",
            [](engine::Engine& e, const engine::LaunchOptions&) {
                engine::Physics::Install(e);
                return true;
            },
            nullptr};
}

Module Anim() {
    return {"anim",
            [](engine::Engine& e, const engine::LaunchOptions&) {
                engine::Tweens::Install(e);
                engine::RegisterAnimPrefabLoaders();
                return true;
            },
            nullptr};
}

Module Audio() {
    return {"audio",
            [](engine::Engine& e, const engine::LaunchOptions& o) {
                // Headless runs never open a sound device.
                engine::AudioClip::SetDirectory(o.dataDir + "/audio");
                engine::AudioSystem::Install(e, !o.headless);
                engine::RegisterAudioPrefabLoaders();
                return true;
            },
            nullptr};
}

Module Ui() {
    return {"ui",
            [](engine::Engine& e, const engine::LaunchOptions&) {
                engine::EventSystem::Install(e);
                engine::RegisterUiPrefabLoaders();
                return true;
            },
            nullptr};
}

Module Render() {
    return {"render",
            [](engine::Engine&, const engine::LaunchOptions&) {
                engine::RegisterRenderPrefabLoaders();
                engine::RegisterEffectPrefabLoaders();
                return true;
            },
            nullptr};
}

Module Sdk() {
    return {"sdk",
            [](engine::Engine&, const engine::LaunchOptions& o) {
                std::vector<std::string> errors;
                bool ok = sdk::ConfigureFromCommandLine(
                    sdk::OptionsFromLaunch(o, o.dataDir + "/sdk_sim.json"), errors);
                for (const auto& line : errors) engine::Debug::LogError(line);
                return ok;
            },
            [] { return sdk::ShutdownSdks() == 0; },
            /*badInput=*/true};
}

Module Ads() {
    return {"ads",
            [](engine::Engine& e, const engine::LaunchOptions&) {
                // The settings record is read now, not when the facade is created: a broken
                // file is bad data like any other and stops the start (its problems are
                // logged), instead of a run without ads that ends as a success.
                if (!Monetization::AdsManagement::AdsSettingsAsset::Get()) return false;
                Monetization::AdsManagement::InstallAdSimulation(e);
                // Draws the simulated ads over the game when there is a window.
                Monetization::AdsManagement::InstallAdOverlay(e);
                return true;
            },
            nullptr,
            /*badInput=*/true};
}

namespace {

// Registers the tables of the given modules with the process content set, then loads the set
// in one pass, so names one module's table uses from another's are checked. Broken content
// stops the program with every problem listed, instead of a run on half the data.
Module LoadContent(const char* name, std::vector<void (*)(engine::ContentSet&)> registrations) {
    return {name,
            [registrations](engine::Engine&, const engine::LaunchOptions& o) {
                engine::ContentSet& set = engine::ContentSet::Process();
                for (auto add : registrations) add(set);
                return set.LoadLogged(o.dataDir);
            },
            nullptr,
            /*badInput=*/true};
}

}  // namespace

Module Content() {
    return LoadContent("content",
                       {::RaceContent::Register, ::DinoContent::Register, ::TownContent::Register});
}

Module RaceContent() {
    return LoadContent("race_content", {::RaceContent::Register});
}

Module RaceVisuals() {
    return {"race_visuals",
            [](engine::Engine&, const engine::LaunchOptions& o) {
                // A window, or the hidden surface of a headless screenshot.
                ::RaceVisuals::SetWanted(!o.headless || !o.screenshot.empty());
                return true;
            },
            nullptr};
}

Module DevCamera() {
    return {"dev_camera",
            [](engine::Engine&, const engine::LaunchOptions& o) {
                // The developer's free-flying camera (F2) in every scene with a world, in a
                // window only.
                if (o.headless) return true;
                for (SceneId id : {SceneId::VehicleRace, SceneId::Town, SceneId::DinoRace})
                    SceneExtensions::Add(id, [](SceneBuild& b) {
                        b.Create("Dev Camera")->AddComponent<engine::FreeFlyCamera>();
                    });
                return true;
            },
            nullptr};
}

Module RaceUi() {
    return {"race_ui",
            [](engine::Engine&, const engine::LaunchOptions&) {
                RaceInterfaceBuilder::Install();
                return true;
            },
            nullptr};
}

Module DinoUi() {
    return {"dino_ui",
            [](engine::Engine&, const engine::LaunchOptions& o) {
                return DinoInterfaceBuilder::InstallFrom(o.dataDir);
            },
            nullptr};
}

}  // namespace modules

std::vector<Module> BuildModules() {
    using namespace modules;
    // Prefs first in, last out: components may still write preferences in OnApplicationQuit.
    // "ads" after "sdk": the simulated networks read their settings from the loaded
    // configuration.
    return {Prefs(), Physics(), Anim(),        Audio(),  Ui(),     Render(),   Sdk(),
            Ads(),   Content(), RaceVisuals(), RaceUi(), DinoUi(), DevCamera()};
}

}  // namespace app
