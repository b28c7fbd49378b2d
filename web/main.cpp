// morphway in the browser: the same services and frame loop as the desktop program, with the
// browser's animation callback driving the frames. The page (web/page.js) has mounted the
// saved-progress folder and loaded the packed assets before main runs; the page's query string
// arrives as command-line flags (?autoplay&seed=3 is --autoplay --seed 3).
#include <emscripten.h>
#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrameLoop.h"
#include "app/FrameStats.h"
#include "app/Services.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "scenes/SceneIds.h"

namespace {

// Where the page mounts the browser's persistent storage (IndexedDB).
constexpr const char* kSaveDir = "/save";

// The store's files as last handed to the page for saving: a change in any of them (SQLite
// appends each committed write to the log) means a batch of writes to persist.
struct SaveWatch {
    std::string stamp;

    static std::string Stamp() {
        std::string s;
        for (const char* suffix : {"", "-wal", "-journal"}) {
            struct stat st {};
            const std::string path = std::string(kSaveDir) + "/prefs.db" + suffix;
            if (stat(path.c_str(), &st) == 0)
                s += std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                     std::to_string(st.st_mtim.tv_nsec) + ";";
            else
                s += "-;";
        }
        return s;
    }

    // Once per frame: the writes of a frame are one batch.
    void Check() {
        std::string now = Stamp();
        if (now == stamp) return;
        stamp = std::move(now);
        EM_ASM({ if (Module.morphwaySave) Module.morphwaySave(); });
    }
};

bool InRace() {
    const int scene = engine::SceneManager::GetActiveScene().buildIndex();
    return scene == BuildIndex(SceneId::VehicleRace) || scene == BuildIndex(SceneId::DinoRace);
}

struct Page {
    app::Services* services = nullptr;
    std::unique_ptr<app::FrameStats> stats;
    SaveWatch save;
    bool ready = false;
    int racing = -1;

    void AfterFrame() {
        // Without threads the store commits at this flush point: the frame's writes are one
        // batch, which the save check below then hands to the page.
        engine::PlayerPrefs::Flush();
        save.Check();
        const bool race = InRace();
        if (static_cast<int>(race) != racing) {
            racing = race;
            EM_ASM({ if (Module.morphwayRacing) Module.morphwayRacing($0); }, race ? 1 : 0);
        }
        if (!ready && engine::SceneManager::GetActiveScene().buildIndex() !=
                          BuildIndex(SceneId::Loader)) {
            ready = true;
            // The page and the browser test wait for this line.
            const double ms = EM_ASM_DOUBLE({ return performance.now(); });
            std::printf("morphway: ready, first interactive frame %.0f ms after navigation\n",
                        ms);
            std::fflush(stdout);
        }
    }

    void Finished(const app::RunSummary& s) {
        if (stats) std::fputs(stats->Finish().c_str(), stdout);
        const bool saved = services->Shutdown();
        std::printf("morphway: %" PRId64 " frames, %.3f s game time, %.3f s wall time%s\n",
                    s.frames, s.gameSeconds, s.wallSeconds,
                    saved ? "" : " (changes could not be saved)");
        std::fflush(stdout);
        EM_ASM({ if (Module.morphwaySave) Module.morphwaySave(); });
    }
};

}  // namespace

// For the page and the browser test: where a control is, so that a test taps it the way a
// finger would (through the browser's touch events), and what the store holds.
extern "C" {

// "x y w h" of every active, interactable button whose object name starts with `prefix`, in
// canvas pixels with the origin at the bottom left, separated by ";"; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* morphway_control_rects(const char* prefix) {
    static std::string out;
    out.clear();
    const std::string_view want(prefix ? prefix : "");
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
        for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
            if (!b->IsInteractable() || !b->gameObject()->name.starts_with(want)) continue;
            auto* rt = b->gameObject()->GetComponent<engine::RectTransform>();
            if (!rt) continue;
            const engine::UiRect r = rt->screenRect();
            if (!out.empty()) out += ";";
            out += std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                   std::to_string(r.width) + " " + std::to_string(r.height);
        }
    }
    return out.c_str();
}

// The build index of the scene on screen.
EMSCRIPTEN_KEEPALIVE int morphway_scene() {
    return engine::SceneManager::GetActiveScene().buildIndex();
}

// The preference store as one JSON object (PlayerPrefs::DumpJson).
EMSCRIPTEN_KEEPALIVE const char* morphway_prefs_json() {
    static std::string out;
    out = engine::PlayerPrefs::DumpJson();
    return out.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args{"--data", "/data",
                                  "--prefs", std::string(kSaveDir) + "/prefs.db"};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    app::ParseResult parsed = app::CommandLine::Parse(args, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    engine::Debug::SetLevel(parsed.options.logLevel);

    // Lives as long as the page: the animation callback keeps using it after main returns.
    auto* page = new Page;
    page->services = new app::Services(parsed.options);
    if (int status = page->services->Start(); status != 0) return status;
    engine::GameWindow* window = page->services->window();
    if (!window) {
        engine::Debug::LogError("The page has no WebGL 2 canvas to draw on");
        return 1;
    }
    const engine::LaunchOptions& o = page->services->options();
    if (!o.frameStats.empty()) {
        page->stats = std::make_unique<app::FrameStats>();
        std::string error;
        if (!page->stats->Open(o.frameStats, error)) page->stats.reset();
    }
    page->save.stamp = SaveWatch::Stamp();
    app::FrameLoop::RunInBrowser(
        page->services->engine(), *window, app::LoopLimits{o.frames, o.seconds},
        page->stats.get(), [page] { page->AfterFrame(); },
        [page](const app::RunSummary& s) { page->Finished(s); });
    return 0;
}
