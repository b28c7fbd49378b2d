// The program, started as app/main.cpp starts it, for looking at the race interface
// (windowed, --screenshot, --autoplay).
//
// MORPHWAY_PREVIEW_SCREEN=settings opens the settings panel when a race scene starts;
// MORPHWAY_PREVIEW_SCREEN=win finishes the race second at once (the result flow follows 2 s
// later), so that screenshots of those screens need no taps.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/CommandLine.h"
#include "app/PrefsDump.h"
#include "app/Services.h"
#include "app/ShutdownSignals.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/ui/UiManager.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::CommandLine::Parse(argc, argv, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    engine::Debug::SetLevel(parsed.options.logLevel);
    if (parsed.options.prefsDump) return app::DumpPrefs(parsed.options, std::cout, std::cerr);

    app::ShutdownSignals::Install();
    app::Services services(parsed.options);
    if (int status = services.Start(); status != 0) return status;
    if (const char* screen = std::getenv("MORPHWAY_PREVIEW_SCREEN")) {
        const std::string which = screen;
        engine::SceneManager::AddSceneLoadedListener([which](engine::Scene& scene) {
            if (scene.buildIndex() != 1 || !UiManager::instance) return;
            if (which == "settings") UiManager::instance->OpenSettings();
            if (which == "win" && LEVELMANAGER::Instance) LEVELMANAGER::Instance->OnWin(1);
        });
    }
    app::Services::Result result = services.Run();
    services.Shutdown();

    const app::RunSummary& s = result.summary;
    std::printf("morphway: %" PRId64 " frames, %.3f s game time, %.3f s wall time\n", s.frames,
                s.gameSeconds, s.wallSeconds);
    return result.exitCode;
}
