// The program, started as app/main.cpp starts it, for looking at the dino interface (windowed,
// --screenshot, --autoplay).
//
// MORPHWAY_PREVIEW_LEVEL=N plays level N of data/dino/levels.json instead of the stored
// position (scene 3 registered again with that level).
// MORPHWAY_PREVIEW_SCREEN=race | failed | progression | win | settings starts the race and
// opens that screen when the dino scene starts, so that screenshots need no taps.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/PrefsDump.h"
#include "app/Services.h"
#include "app/ShutdownSignals.h"
#include "dino_race/LevelManager.h"
#include "dino_race/ui/UIManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "scenes/DinoScene.h"
#include "scenes/SceneBuild.h"
#include "scenes/SceneExtensions.h"
#include "scenes/SceneRegistry.h"

namespace {

// Opens the screen asked for once the racers have taken their first form.
class PreviewScreen : public engine::MonoBehaviour {
public:
    std::string which;
    void Update() override {
        clock_ += engine::Time::deltaTime();
        UIManager* ui = UIManager::instance;
        if (done_ || clock_ < 0.6f || !ui) return;
        done_ = true;
        if (which == "settings") {
            ui->OpenSettings();
            return;
        }
        ui->SetUpAndStartGameplayPanel();
        if (which == "failed") ui->LevelFailed();
        if (which == "progression") {
            ui->postFinishDelay = 0.05f;
            ui->LevelEnded(1);
        }
        if (which == "win") {
            ui->postFinishDelay = 1e6f;
            ui->LevelEnded(1);
            ui->OpenWinPanel();
        }
    }

private:
    float clock_ = 0.f;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    app::ParseResult parsed = app::CommandLine::Parse(argc, argv, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    engine::Debug::SetLevel(parsed.options.logLevel);
    if (parsed.options.prefsDump) return app::DumpPrefs(parsed.options, std::cout, std::cerr);

    const char* levelEnv = std::getenv("MORPHWAY_PREVIEW_LEVEL");
    app::Wiring wiring = app::GameWiring();
    wiring.scenes = [levelEnv](const engine::LaunchOptions& o) {
        if (!RegisterScenes(o)) return false;
        SceneRegistry scenes(o);
        if (levelEnv)
            scenes.Add(SceneId::DinoRace, [levelEnv](SceneBuild& b) {
                DinoRaceOptions options = DinoRaceOptionsFromLaunch(b.launch());
                options.testLevel = true;
                options.level = std::atoi(levelEnv);
                BuildDinoSceneWith(b, options);
            });
        if (const char* screen = std::getenv("MORPHWAY_PREVIEW_SCREEN"))
            SceneExtensions::Add(SceneId::DinoRace, [which = std::string(screen)](SceneBuild& b) {
                b.Create("PreviewScreen")->AddComponent<PreviewScreen>()->which = which;
            });
        return scenes.ok();
    };

    app::ShutdownSignals::Install();
    app::Services services(parsed.options, wiring);
    if (int status = services.Start(); status != 0) return status;
    app::Services::Result result = services.Run();
    services.Shutdown();

    const app::RunSummary& s = result.summary;
    std::printf("morphway: %" PRId64 " frames, %.3f s game time, %.3f s wall time\n", s.frames,
                s.gameSeconds, s.wallSeconds);
    return result.exitCode;
}
