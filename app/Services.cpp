#include "app/Services.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/FrameStats.h"
#include "app/Game.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game_ui/GameFont.h"
#include "scenes/SceneRegistry.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

namespace {

// One object of each kind the renderer draws, in front of a camera that clears to the sky.
void BuildPrewarmSet() {
    using namespace engine;
    ParticleSystem* ps = nullptr;
    {
        AwakeBatch batch;
        GameObject* cam = GameObject::Create("Prewarm Camera");
        cam->AddComponent<Camera>();
        auto place = [](GameObject* go, Vector3 p) { go->transform()->SetPosition(p); };
        GameObject* solid = GameObject::Create("Prewarm Solid");
        solid->AddComponent<MeshRenderer>(PrimitiveType::Cube);
        solid->AddComponent<BlobShadow>();
        place(solid, {-1, 0, 6});
        GameObject* glass = GameObject::Create("Prewarm Glass");
        glass->AddComponent<MeshRenderer>(PrimitiveType::Sphere)->material.renderMode =
            RenderMode::Transparent;
        place(glass, {1, 0, 6});
        GameObject* line = GameObject::Create("Prewarm Line");
        line->AddComponent<LineRenderer>()->SetPositions({{-1, 1, 6}, {1, 1, 6}});
        GameObject* sparks = GameObject::Create("Prewarm Particles");
        ps = sparks->AddComponent<ParticleSystem>();
        ps->randomSeed = 1;  // its own: the game's systems keep the seeds they would get
        ps->playOnAwake = false;
        place(sparks, {0, 0, 6});
        GameObject* canvas = GameObject::Create("Prewarm Canvas");
        auto* root = canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        RectTransform* label = RectTransform::Create("Label", root);
        label->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
        label->gameObject()->AddComponent<Image>();
        RectTransform* textRt = RectTransform::Create("Text", root);
        textRt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 100});
        auto* text = textRt->gameObject()->AddComponent<Text>();
        text->text = "Prewarm 0123";
        text->fontSize = 40;
    }
    ps->Emit(8);  // once awake
}

}  // namespace

namespace {

// --exit-after-first-step: announces the first fixed step on stdout (the start-up benchmark
// waits for this line) and ends the run after that frame.
class FirstStepProbe final : public engine::SceneSystem {
public:
    explicit FirstStepProbe(std::shared_ptr<bool> fired) : fired_(std::move(fired)) {}
    void FixedStep(float) override {
        if (*fired_) return;
        *fired_ = true;
        std::fputs("morphway: first fixed step\n", stdout);
        std::fflush(stdout);
        engine::Application::Quit();
    }

private:
    std::shared_ptr<bool> fired_;  // the persistent and the active scene each get a probe
};

// The allocator keeps the pages a scene freed, so the process's resident memory follows the
// highest peak any scene change reached (the old scene and the new one's build overlap), while
// the memory in use stays flat. Those pages go back to the system when a scene has replaced
// another: the old one is freed by then, and the frame is a scene switch anyway.
void ReturnFreedMemory(engine::Scene&) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::string Mode(bool windowed) {
    return windowed ? "windowed" : "headless";
}

}  // namespace

Wiring GameWiring() {
    Wiring w;
    w.modules = BuildModules();
    w.openWindow = engine::OpenGameWindow;
    // The window reads its fonts as it opens.
    engine::UiRenderer::SetFontFiles(GameFont::kRegularFile, GameFont::DisplayFile());
    w.scenes = RegisterScenes;
    return w;
}

Services::Services(engine::LaunchOptions options) : Services(std::move(options), GameWiring()) {}

Services::Services(engine::LaunchOptions options, Wiring wiring)
    : options_(std::move(options)), wiring_(std::move(wiring)) {
    engine::Application::SetIdentity(kGameName, GameVersion());
}

Services::~Services() {
    Shutdown();
}

bool Services::OpenWindow(bool hidden) {
    engine::GameWindowOptions w;
    w.title = kGameName;
    w.hidden = hidden;
    std::string error;
    window_ = wiring_.openWindow(*engine_, w, error);
    if (!window_) engine::Debug::LogWarning("Cannot open a window: " + error);
    return window_ != nullptr;
}

int Services::Start() {
    engine::LaunchOptions& o = options_;
    if (o.offline)
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    if (o.ramMb > 0) engine::SystemInfo::SetSystemMemorySizeOverride(o.ramMb);

    const bool canDraw = wiring_.openWindow != nullptr;
    bool windowed = !o.headless;
    if (windowed && !engine::Application::HasDisplay()) {
        engine::Debug::Log("No display (DISPLAY and WAYLAND_DISPLAY are unset): running headless");
        windowed = false;
    } else if (windowed && !canDraw) {
        engine::Debug::Log("This run opens no window: running headless");
        windowed = false;
    }
    if (!o.screenshot.empty() && !canDraw) {
        engine::Debug::LogError("Cannot take a screenshot: this run cannot draw");
        return 1;
    }
    if (!o.seedGiven && windowed)
        o.seed = static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());

    engine::EngineConfig config;
    config.seed = o.seed;
    config.headless = !windowed;
    engine_ = std::make_unique<engine::Engine>(config);
    if (windowed && !OpenWindow(false)) {
        engine::Debug::Log("Running headless instead");
        windowed = false;
        engine_.reset();
        config.headless = true;
        engine_ = std::make_unique<engine::Engine>(config);
    }
    if (!windowed && !o.screenshot.empty() && !OpenWindow(true)) {
        engine::Debug::LogError("Cannot take a screenshot without a drawing surface");
        return 1;
    }
    o.headless = !windowed;
    engine::Debug::Log("morphway " + engine::Application::version() + ": " + Mode(windowed) +
                       ", scene " + std::to_string(o.scene) + ", seed " + std::to_string(o.seed));

    for (; installed_ < wiring_.modules.size(); ++installed_) {
        const Module& m = wiring_.modules[installed_];
        if (m.install && !m.install(*engine_, o)) {
            engine::Debug::LogError(std::string("Module ") + m.name + " failed to start");
            return m.badInput ? 2 : 1;
        }
    }

    if (o.exitAfterFirstStep) {
        auto fired = std::make_shared<bool>(false);
        engine_->AddSceneSystemFactory(
            [fired](engine::Scene&) { return std::make_unique<FirstStepProbe>(fired); });
    }

    if (!wiring_.scenes) return 0;
    if (!wiring_.scenes(o)) return 2;  // broken scene data: every problem is logged
    if (!engine::SceneManager::IsRegistered(o.scene)) {
        engine::Debug::LogError("--scene " + std::to_string(o.scene) +
                                ": this build has no scene with that index (scenes: " +
                                std::to_string(engine::SceneManager::sceneCountInBuildSettings()) +
                                ")");
        return 2;
    }
    if (window_ && !o.headless) {
        // Software drivers compile a shader variant at its first draw: one drawing of every
        // kind the renderer has, before the first scene, keeps that in start-up instead of in
        // the first frame and the first race frame. The objects go with the untitled scene.
        BuildPrewarmSet();
        window_->Prewarm();
    }
    engine_->SwitchScene(o.scene);
    if (window_ && !o.headless) window_->Prewarm();
    engine::SceneManager::AddSceneLoadedListener(ReturnFreedMemory);
    return 0;
}

Services::Result Services::Run() {
    Result r;
    const LoopLimits limits{options_.frames, options_.seconds};
    const bool visible = window_ && !options_.headless;
    std::unique_ptr<FrameStats> stats;
    if (!options_.frameStats.empty()) {
        stats = std::make_unique<FrameStats>();
        std::string error;
        if (!stats->Open(options_.frameStats, error)) {
            engine::Debug::LogError("--frame-stats: cannot write " + options_.frameStats + ": " +
                                    error);
            r.exitCode = 1;
            return r;
        }
    }
    r.summary = visible ? FrameLoop::RunWindowed(*engine_, *window_, limits, stats.get())
                        : FrameLoop::RunHeadless(*engine_, limits, stats.get());
    if (stats) std::fputs(stats->Finish().c_str(), stdout);
    if (window_ && options_.headless) {
        // The hidden surface is drawn once, for the screenshot of the last frame.
        window_->PumpEvents();
        window_->Present();
    }
    if (r.summary.signal) {
        engine::Debug::Log("Stopping on signal " + std::to_string(r.summary.signal));
        r.exitCode = 128 + r.summary.signal;
    } else if (!options_.screenshot.empty() && window_) {
        std::string error;
        if (!window_->SaveScreenshot(options_.screenshot, error)) {
            engine::Debug::LogError("Cannot save the screenshot " + options_.screenshot + ": " +
                                    error);
            r.exitCode = 1;
        }
    }
    return r;
}

bool Services::Shutdown() {
    if (shutDown_) return shutdownClean_;
    shutDown_ = true;
    if (engine_) engine_->Shutdown();
    while (installed_ > 0) {
        const Module& m = wiring_.modules[--installed_];
        if (m.shutdown && !m.shutdown()) shutdownClean_ = false;
    }
    engine_.reset();
    window_.reset();
    return shutdownClean_;
}

}  // namespace app
