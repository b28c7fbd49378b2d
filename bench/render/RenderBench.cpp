// Frame cost of the renderer next to a bare SDL2/OpenGL loop, measured in one run on the same
// machine: a 540 x 960 window under Xvfb with software OpenGL (llvmpipe), 1,800 frames each.
//   scene: 300 primitives (a course, racers built from parts, trees), 60 interface elements
//          (buttons, icons, texts, a progress bar) and 2 looping particle systems;
//   effects: the same scene with the look effects the race uses: waves and foam on the water,
//          squash and stretch on the racers, the camera's depth and normals textures with
//          contact shading and outlines (its cost is held to 1.2 x the plain scene's);
//   bare:  clear and swap.
// Each loop runs in a child process of its own, so both start from a cold driver and the time
// to the first presented frame compares fairly. Without $MORPHWAY_BENCH_XVFB the program
// re-runs itself under `xvfb-run` (so a desktop's GPU never skews the figures).
// Targets: scene median <= 10.8 ms, p99 <= 16.6 ms; first frame <= 2 x the bare loop's.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include "engine/render/Gl.h"
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/LiquidWobbleDriver.h"
#include "engine/effects/SqueezeDriver.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTextures.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/SdlGameWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game_ui/GameSprites.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Frames that count towards the statistics. Both loops run one more, frame 0, which is timed apart
// as the first presented frame. The table heading printed at the end spells out 1,800 and 540x960
// as text, so it has to change together with these constants.
constexpr int kFrames = 1800;
// Used for the bare window alone; the scene's window takes its size from the defaults of
// GameWindowOptions, and the two must agree for the ratios to mean anything.
constexpr int kWidth = 540, kHeight = 960;

// Travels from the child to the parent as raw bytes, so it must stay trivially copyable: a string,
// vector or pointer in here would mean nothing on the other side. ok stays false on each early
// return, and callers must check it before using the figures.
struct LoopResult {
    double firstFrameMs = 0;
    double medianMs = 0, p99Ms = 0, meanMs = 0;
    double cpuMsPerFrame =
        0;  // all threads (the rasteriser's too): steadier than wall time on a busy machine
    int meshes = 0, uiElements = 0, particles = 0, drawCalls = 0;
    bool ok = false;
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// User plus system time of the whole process since it started, so callers subtract an earlier
// reading. For example 2 s and 500,000 us give 2,500 ms.
double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Sorts the caller's samples in place, so their frame order is lost. Needs at least one sample:
// with none, size() - 1 would wrap round and the indexing would run outside the vector.
void Summarise(std::vector<double>& t, LoopResult& r) {
    std::sort(t.begin(), t.end());
    r.medianMs = t[t.size() / 2];
    // Nearest-rank percentile: for 1,800 samples ceil(1782) - 1 = 1781, which leaves the 18
    // slowest frames above it. With a single sample the index is 0.
    r.p99Ms = t[std::min(t.size() - 1, static_cast<size_t>(std::ceil(t.size() * 0.99)) - 1)];
    double sum = 0;
    for (double v : t) sum += v;
    r.meanMs = sum / t.size();
}

// ---- the bare loop ----------------------------------------------------------------------------

LoopResult BareLoop(int frames) {
    LoopResult r;
    // Taken before SDL starts, so the first-frame figure includes initialising SDL, opening the
    // window and creating the context.
    const Clock::time_point start = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return r;
    // SDL reads these attributes while it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                     kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) return r;
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) return r;
    // No waiting for the vertical retrace; otherwise the samples would show the display's refresh
    // interval instead of the cost of a frame.
    SDL_GL_SetSwapInterval(0);
    std::vector<double> times;
    // Keeps the vector from reallocating in the middle of the run.
    times.reserve(kFrames);
    double cpuStart = 0;
    // Inclusive bound: frame 0 plus the requested number of measured frames. With 0 requested, one
    // frame is still presented.
    for (int i = 0; i <= frames; ++i) {
        // The CPU baseline is read once frame 0 is over, which keeps start-up work out of the
        // per-frame figure.
        if (i == 1) cpuStart = CpuMs();
        const Clock::time_point t0 = Clock::now();
        SDL_Event e;
        // The events are thrown away, but the queue is still emptied each frame, as a real loop
        // would have to do.
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.3f, 0.6f, 0.9f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
        const Clock::time_point t1 = Clock::now();
        // Frame 0 is measured from the start of the whole loop, later frames from their own
        // beginning.
        if (i == 0)
            r.firstFrameMs = Ms(t1 - start);
        else
            times.push_back(Ms(t1 - t0));
    }
    // WarmUp asks for 0 frames, which would divide by zero here and leave Summarise below without
    // a sample.
    if (frames > 0) r.cpuMsPerFrame = (CpuMs() - cpuStart) / frames;
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(w);
    SDL_Quit();
    if (!times.empty()) Summarise(times, r);
    r.ok = true;
    return r;
}

// InChild takes a pointer to a function without parameters; this overload is the one that matches
// when BareLoop is passed to it.
LoopResult BareLoop() {
    return BareLoop(kFrames);
}
// Opens the window, presents a single frame and closes again. The caller discards the result.
LoopResult WarmUp() {
    return BareLoop(0);
}

// ---- the scene ----------------------------------------------------------------------------------

class Drive : public Behaviour {
public:
    // speed is in units per second along +Z; sway is a phase in radians, so racers given different
    // values weave out of step with each other.
    float speed = 8.f, sway = 0.f;
    void Update() override {
        Vector3 p = transform()->position();
        p.z += speed * Time::deltaTime();
        // A small step added to the current x each frame, not an offset from a fixed centre line.
        p.x += std::sin(Time::time() * 1.3f + sway) * 0.02f;
        // Sends a racer back to the start before the course runs out at z = 395. At 1/60 s a step
        // the run lasts 30 s, so the fastest racer, at 10.2 units per second from z = 6, gets to
        // about 312 and does not wrap; a longer run or a higher speed would.
        if (p.z > 380.f) p.z = 0.f;
        transform()->SetPosition(p);
    }
};

// Reads the position that Drive writes in Update, hence LateUpdate: following from Update could
// trail the player by a frame, depending on the order of the calls. target is used unchecked, so
// it must be set before the first frame.
class Follow : public Behaviour {
public:
    Transform* target = nullptr;
    void LateUpdate() override {
        const Vector3 t = target->position();
        // The offset is in world axes and does not turn with the target. For a player at z = 6 the
        // camera sits at z = -3 and looks at a point at z = 12, so the road ahead fills the view.
        transform()->SetPosition(t + Vector3{0, 5.5f, -9.f});
        transform()->LookAt(t + Vector3{0, 1.f, 6.f});
    }
};

// Changes the timer's text and the bar's fill on each frame, so the measured interface is not a
// static one. Both pointers are used unchecked; BuildScene sets them before the first frame.
class Hud : public Behaviour {
public:
    Text* timer = nullptr;
    Image* progress = nullptr;
    void Update() override {
        // Cuts off instead of rounding: 83.456 s becomes 8345 hundredths and is shown as 83.45.
        const int centis = static_cast<int>(Time::time() * 100);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d.%02d", centis / 100, centis % 100);
        timer->text = buf;
        // Fills from 0 towards 1 over ten seconds, then starts again from empty.
        progress->SetFillAmount(std::fmod(Time::time() * 0.1f, 1.f));
    }
};

// Running count of primitives, kept by Prim and Racer. It is reported at the end, but it also
// steers BuildScene, which adds trees and rocks until the count reaches its limit.
int g_meshes = 0;
bool g_effects = false;  // the effects loop's scene

// With no parent the local position is the world position. Primitives made without this helper
// have to be counted by hand, as Racer does.
MeshRenderer* Prim(PrimitiveType t, Vector3 pos, Vector3 scale, Color c,
                   Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(PrimitiveTypeName(t), parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(scale);
    ++g_meshes;
    return go->AddComponent<MeshRenderer>(t, c);
}

GameObject* Racer(Color body, float x) {
    const Color dark = Color::Hex(0x2B2B33), glass = Color::Hex(0x9ED8F5);
    // Ten parts a car, so four racers make up the 40 primitives that BuildScene sets aside. The
    // wheels are cylinders turned 90 degrees about Z onto their sides, which makes their Y scale
    // of 0.12 the width of the tyre.
    CompositeModel car{
        "Racer",
        {{"Body", PrimitiveType::Cube, {0, 0.55f, 0}, {}, {1.3f, 0.5f, 2.4f}, body},
         {"Cabin", PrimitiveType::Cube, {0, 1.0f, -0.2f}, {}, {1.1f, 0.45f, 1.2f}, body},
         {"Window", PrimitiveType::Cube, {0, 1.0f, 0.42f}, {}, {1.0f, 0.35f, 0.05f}, glass},
         {"Nose", PrimitiveType::Wedge, {0, 0.55f, 1.45f}, {0, 180, 0}, {1.3f, 0.5f, 0.5f}, body},
         {"WheelFL",
          PrimitiveType::Cylinder,
          {0.7f, 0.35f, 0.8f},
          {0, 0, 90},
          {0.7f, 0.12f, 0.7f},
          dark},
         {"WheelFR",
          PrimitiveType::Cylinder,
          {-0.7f, 0.35f, 0.8f},
          {0, 0, 90},
          {0.7f, 0.12f, 0.7f},
          dark},
         {"WheelBL",
          PrimitiveType::Cylinder,
          {0.7f, 0.35f, -0.8f},
          {0, 0, 90},
          {0.7f, 0.12f, 0.7f},
          dark},
         {"WheelBR",
          PrimitiveType::Cylinder,
          {-0.7f, 0.35f, -0.8f},
          {0, 0, 90},
          {0.7f, 0.12f, 0.7f},
          dark},
         {"Light",
          PrimitiveType::Sphere,
          {0.4f, 0.6f, 1.2f},
          {},
          {0.2f, 0.2f, 0.2f},
          Color::Hex(0xFFF3B0)},
         {"Light2",
          PrimitiveType::Sphere,
          {-0.4f, 0.6f, 1.2f},
          {},
          {0.2f, 0.2f, 0.2f},
          Color::Hex(0xFFF3B0)}}};
    GameObject* go = car.Build();
    // Counts the model's parts; the blob shadow added below is left out of the total.
    g_meshes += static_cast<int>(car.parts.size());
    go->transform()->SetPosition({x, 0.25f, 6.f});
    go->AddComponent<BlobShadow>()->radius = 1.4f;
    return go;
}

// The pivot is the element's middle, so pos places its centre relative to the anchor point of the
// parent. From a top anchor a negative y goes down; from a bottom one a positive y goes up.
RectTransform* Element(RectTransform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = RectTransform::Create("E", parent);
    rt->Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
    return rt;
}

// Fills the running engine's scene and returns the number of interface elements. g_effects must be
// set beforehand, because it decides which extra components are attached. The scene uses no random
// placement here, so each run gets the same objects in the same places.
int BuildScene() {
    g_meshes = 0;
    // Course: road segments, water, ramps and a finish arch along +Z.
    const Color road = Color::Hex(0x5B5F6B), grass = Color::Hex(0x77C94B),
                sand = Color::Hex(0xF0D58C);
    Prim(PrimitiveType::Plane, {0, -0.02f, 190}, {12, 1, 40}, grass);
    for (int i = 0; i < 40; ++i) {
        const float z = i * 10.f;
        // Segments 5, 13, 21, 29 and 37 are water. They take two primitives instead of one, so the
        // course, with its plane and 80 kerbs, comes to 126.
        const bool water = i % 8 == 5;
        if (water) {
            // The sand bed lies below the translucent water and shows through it, which makes the
            // renderer blend these segments over something.
            Prim(PrimitiveType::Cube, {0, -0.6f, z}, {9, 0.4f, 10}, sand);
            MeshRenderer* w = Prim(PrimitiveType::Cube, {0, -0.05f, z}, {9, 0.3f, 10},
                                   Color::Hex(0x3FA9F5, 0.65f));
            w->material.renderMode = RenderMode::Transparent;
            w->material.specular = 0.6f;
            // Attached in the effects run alone, so the plain scene does not pay for it.
            if (g_effects) w->gameObject()->AddComponent<LiquidWobbleDriver>();
        } else {
            Prim(PrimitiveType::Cube, {0, -0.25f, z}, {9, 0.5f, 10},
                 i % 2 ? road : Color::Hex(0x646874));
        }
        Prim(PrimitiveType::Cube, {-4.7f, 0.1f, z}, {0.4f, 0.3f, 10},
             i % 2 ? Color::white() : Color::Hex(0xE8433A));
        Prim(PrimitiveType::Cube, {4.7f, 0.1f, z}, {0.4f, 0.3f, 10},
             i % 2 ? Color::Hex(0xE8433A) : Color::white());
    }
    for (int i = 0; i < 6; ++i)
        Prim(PrimitiveType::Wedge, {(i % 3 - 1) * 3.f, 0.25f, 25.f + i * 55.f}, {2.5f, 0.6f, 3},
             Color::Hex(0xF5A623));
    // Trees and rocks beside the course.
    int placed = 0;
    // The limit of 258 leaves room for the two posts of the arch and the 40 racer parts, which are
    // added later, so the total is exactly 300. Course and ramps give 132; the other 126 come from
    // 76 rocks and trees. The bound of 200 merely ends the loop if the counts above change.
    for (int i = 0; g_meshes < 300 - 40 - 2 && i < 200; ++i) {
        const float side = i % 2 ? 1.f : -1.f;
        // Scatters without a random generator: x lies 8 to 18 units out, on alternating sides,
        // clear of the kerbs at 4.7. For i = 1 this gives x = 12 and z = 53.
        const float x = side * (8.f + (i * 37 % 11));
        const float z = (i * 53 % 400);
        if (i % 3 == 0) {
            Prim(PrimitiveType::Sphere, {x, 0.4f, z}, {1.6f, 1.0f, 1.4f}, Color::Hex(0x9AA3AE));
        } else {
            Prim(PrimitiveType::Cylinder, {x, 0.8f, z}, {0.4f, 0.8f, 0.4f}, Color::Hex(0x8B5A2B));
            // A tree takes two primitives, so the trunk may use up the last free place; the crown
            // is then dropped to keep the total.
            if (g_meshes < 300 - 40 - 2)
                Prim(PrimitiveType::Cone, {x, 2.6f, z}, {2.2f, 2.6f, 2.2f},
                     i % 4 ? Color::Hex(0x2E9E4F) : Color::Hex(0x3DBA5E));
        }
        ++placed;
    }
    Prim(PrimitiveType::Cube, {-4.5f, 3, 395}, {0.6f, 6, 0.6f}, Color::white());
    Prim(PrimitiveType::Cube, {4.5f, 3, 395}, {0.6f, 6, 0.6f}, Color::white());
    GameObject* player = nullptr;
    const Color colours[] = {Color::Hex(0xE8433A), Color::Hex(0x2F80ED), Color::Hex(0xF2C94C),
                             Color::Hex(0x9B51E0)};
    for (int i = 0; i < 4; ++i) {
        GameObject* r = Racer(colours[i], -3.f + i * 2.f);
        auto* d = r->AddComponent<Drive>();
        d->speed = 9.f + i * 0.4f;
        d->sway = i * 1.7f;
        if (g_effects) r->AddComponent<SqueezeDriver>()->Pop();
        // The second racer is the one the camera follows and the dust hangs on. Both uses below
        // dereference player, so this has to stay within the loop's range.
        if (i == 1) player = r;
    }
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>()->fieldOfView = 60;
    camGo->AddComponent<Follow>()->target = player->transform();
    if (g_effects) {
        camGo->AddComponent<CameraDepthTexture>();
        camGo->AddComponent<CameraNormalsTexture>();
        camGo->AddComponent<ScreenEffects>();
    }

    // Two looping effects: dust behind the player, sparkles at the finish.
    for (int i = 0; i < 2; ++i) {
        // The dust is a child of the player, so its offset moves along with the car; the sparkles
        // have no parent and stay at the arch, z = 395.
        GameObject* fx = GameObject::Create("Fx", i == 0 ? player->transform() : nullptr);
        fx->transform()->SetLocalPosition(i == 0 ? Vector3{0, 0.3f, -1.4f} : Vector3{0, 6, 395});
        auto* p = fx->AddComponent<ParticleSystem>();
        p->looping = true;
        // With lifetimes of 0.6 to 1.2 s, about 0.9 s on average if spread evenly, these rates
        // keep roughly 36 and 54 particles alive.
        p->rateOverTime = i == 0 ? 40.f : 60.f;
        p->startLifetimeMin = 0.6f;
        p->startLifetimeMax = 1.2f;
        p->startSpeedMin = 1.f;
        p->startSpeedMax = 3.f;
        p->startSizeMin = 0.2f;
        p->startSizeMax = 0.45f;
        p->startColorA = i == 0 ? Color::Hex(0xE6D3A3) : Color::Hex(0xFFE066);
        p->startColorB = i == 0 ? Color::Hex(0xFFFFFF) : Color::Hex(0xFF6FD8);
        p->gravityModifier = i == 0 ? -0.1f : 0.3f;
    }

    // Interface: 60 elements.
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* root = canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    int elements = 0;
    // This helper and the next count what they add, not the rectangles: a pill with a label on the
    // same rectangle makes two elements.
    auto image = [&](RectTransform* rt, const char* sprite, Color c) {
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->sprite = sprite;
        img->color = c;
        ++elements;
        return img;
    };
    auto text = [&](RectTransform* rt, const char* s, int size, Color c) {
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        t->color = c;
        t->alignment = TextAnchor::MiddleCenter;
        t->fontStyle = FontStyle::Bold;
        t->raycastTarget = false;
        ++elements;
        return t;
    };
    auto* hud = canvasGo->AddComponent<Hud>();
    RectTransform* bar = Element(root, {0.5f, 1}, {0, -120}, {760, 60});
    image(bar, "pill", Color::Hex(0x1D2333, 0.8f));
    RectTransform* fillRt = Element(bar, {0.5f, 0.5f}, {0, 0}, {740, 44});
    hud->progress = image(fillRt, "pill", Color::Hex(0x6FE36B));
    // Hud drives the bar through its fill amount, which is what the Filled type is for.
    hud->progress->type = Image::Type::Filled;
    hud->progress->fillMethod = Image::FillMethod::Horizontal;
    RectTransform* timerRt = Element(root, {0.5f, 1}, {0, -230}, {400, 110});
    hud->timer = text(timerRt, "0.00", 80, Color::white());
    RectTransform* cashRt = Element(root, {1, 1}, {-190, -320}, {320, 100});
    image(cashRt, "pill", Color::Hex(0x1D2333, 0.75f));
    image(Element(cashRt, {0, 0.5f}, {50, 0}, {80, 80}), "cash", Color::Hex(0x6FE36B));
    text(Element(cashRt, {0.5f, 0.5f}, {30, 0}, {200, 90}), "12.5K", 56, Color::white());
    RectTransform* levelRt = Element(root, {0, 1}, {170, -320}, {280, 100});
    image(levelRt, "pill", Color::Hex(0x1D2333, 0.75f));
    text(levelRt, "LEVEL 7", 52, Color::white());
    // The row of form buttons at the bottom.
    const char* icons[] = {"runner", "car", "boat", "glider", "tank", "bike", "plane", "train"};
    // Five elements a button, 40 in all, on top of the 8 above.
    for (int i = 0; i < 8; ++i) {
        // i / 4 is an integer division on purpose: it picks the row, so buttons 0 to 3 sit at y =
        // 420 and 4 to 7 at y = 170. x runs -375, -125, 125, 375.
        const float x = (i % 4 - 1.5f) * 250.f, y = 420.f - (i / 4) * 250.f;
        RectTransform* b = Element(root, {0.5f, 0}, {x, y}, {220, 220});
        image(b, "rounded", i == 1 ? Color::Hex(0xFFB020) : Color::Hex(0xFFFFFF));
        b->gameObject()->AddComponent<Button>();
        image(Element(b, {0.5f, 0.5f}, {0, 18}, {140, 140}), icons[i], Color::Hex(0x2B3A55));
        text(Element(b, {0.5f, 0}, {0, 34}, {200, 50}), "LV 3", 36, Color::Hex(0x2B3A55));
        RectTransform* badge = Element(b, {1, 1}, {-18, -18}, {56, 56});
        image(badge, "circle", Color::Hex(0xE8433A));
        text(badge, "2", 36, Color::white());
    }
    // Side controls.
    const char* side[] = {"gear", "sound_on", "vibration", "video", "gift", "trophy"};
    // Six controls of two elements each bring the count from 48 to 60. The first three hang on the
    // left edge, the rest on the right, with the sign of x flipped so that they stay inside.
    for (int i = 0; i < 6 && elements < 60; ++i) {
        RectTransform* b = Element(root, {i < 3 ? 0.f : 1.f, 0.5f},
                                   {i < 3 ? 80.f : -80.f, 300.f - (i % 3) * 150.f}, {120, 120});
        image(b, "circle", Color::Hex(0x1D2333, 0.7f));
        if (elements < 60)
            image(Element(b, {0.5f, 0.5f}, {0, 0}, {80, 80}), side[i], Color::white());
    }
    // Tops the count up to 60 if the parts above are ever reduced; with the present ones it adds
    // nothing.
    while (elements < 60) {
        RectTransform* dot = Element(root, {0.5f, 1}, {-300.f + elements * 12.f, -40}, {20, 20});
        image(dot, "star", Color::Hex(0xFFE066));
    }
    return elements;
}

LoopResult SceneLoopWith(bool effects) {
    LoopResult r;
    g_effects = effects;
    // Started before the icons are registered, so the first-frame time covers registration,
    // engine, window and scene building, as the bare loop's covers its own set-up.
    const Clock::time_point start = Clock::now();
    StaticReset::ResetAll();
    // The game's icons, registered before the window opens so that the renderer's worker draws
    // them while the window comes up.
    GameSprites::Register();
    EngineConfig config;
    config.headless = false;
    // The window outlives the engine, as in the program.
    std::unique_ptr<SdlGameWindow> window;
    Engine engine(config);
    GameWindowOptions options;
    options.title = "scene";
    std::string error;
    window = SdlGameWindow::Open(engine, options, error, false);
    if (!window) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return r;
    }
    const Clock::time_point opened = Clock::now();
    r.uiElements = BuildScene();
    const Clock::time_point built = Clock::now();
    r.meshes = g_meshes;
    std::vector<double> times;
    times.reserve(kFrames);
    double cpuStart = 0;
    for (int i = 0; i <= kFrames; ++i) {
        if (i == 1) cpuStart = CpuMs();
        const Clock::time_point t0 = Clock::now();
        window->PumpEvents();
        // A fixed step, whatever the frame really took, so a slow machine simulates the same 30
        // seconds of race as a fast one and draws the same work.
        engine.Frame(1.0 / 60.0);
        window->Present();
        const Clock::time_point t1 = Clock::now();
        if (i == 0) {
            r.firstFrameMs = Ms(t1 - start);
            if (std::getenv("MORPHWAY_BENCH_STARTUP"))
                std::fprintf(
                    stderr,
                    "scene startup: window %.1f ms, building %.1f ms, first frame %.1f ms\n",
                    Ms(opened - start), Ms(built - opened), Ms(t1 - built));
        } else {
            times.push_back(Ms(t1 - t0));
        }
    }
    r.cpuMsPerFrame = (CpuMs() - cpuStart) / kFrames;
    r.particles = window->renderer().scene().stats().particles;
    r.drawCalls =
        window->renderer().scene().stats().drawCalls + window->renderer().ui().drawCalls();
    // Optional path for a picture of the final frame. It is saved after the timed loop, so it
    // costs no sample, and a failure is printed without spoiling the result.
    if (const char* shot = std::getenv("MORPHWAY_BENCH_SHOT")) {
        if (!window->SaveScreenshot(shot, error))
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    }
    engine.Shutdown();
    Summarise(times, r);
    r.ok = true;
    return r;
}

// Wrappers without parameters, since InChild accepts a plain function pointer and cannot pass the
// flag on.
LoopResult SceneLoop() {
    return SceneLoopWith(false);
}
LoopResult EffectsLoop() {
    return SceneLoopWith(true);
}

// Runs one loop in a child process and reads its result back through a pipe.
LoopResult InChild(LoopResult (*loop)()) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // The parent itself opens no window, so each child starts without SDL or OpenGL state
    // inherited from an earlier loop. If fork fails, no writer is left once the parent closes its
    // end, read returns 0 and the default result, with ok false, is handed back.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const LoopResult r = loop();
        // The struct is far smaller than the size a pipe writes in one piece, so the single read
        // in the parent gets all of it or nothing.
        const ssize_t n = write(fds[1], &r, sizeof r);
        // _exit instead of exit: the child holds copies of the parent's unflushed output buffers
        // and exit handlers, and exit would run them a second time.
        _exit(n == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    // Must come before the read. While the parent held a write end of its own, a child that
    // crashed would never cause an end of file and the read would block for good.
    close(fds[1]);
    LoopResult r;
    if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = {};
    close(fds[0]);
    int status = 0;
    // Reaps the child and waits until it is entirely gone, so the next loop does not share the
    // machine with it. The status is not looked at: a full-sized result with ok set is the sign of
    // success.
    waitpid(pid, &status, 0);
    return r;
}

void BM_SceneBesideBareLoop(benchmark::State& state) {
    LoopResult bare, scene, effects;
    for (auto _ : state) {
        // A window opened and closed first: the display serves a process after its first client
        // more slowly, and neither measured loop should be that first one.
        InChild(WarmUp);
        bare = InChild(BareLoop);
        scene = InChild(SceneLoop);
        effects = InChild(EffectsLoop);
    }
    // Also protects the ratios below, since a failed loop leaves its times at 0 and they serve as
    // divisors.
    if (!bare.ok || !scene.ok || !effects.ok) {
        state.SkipWithError("a loop could not open its window (is Xvfb installed?)");
        return;
    }
    state.counters["bare_median_ms"] = bare.medianMs;
    state.counters["bare_p99_ms"] = bare.p99Ms;
    state.counters["scene_median_ms"] = scene.medianMs;
    state.counters["scene_p99_ms"] = scene.p99Ms;
    state.counters["median_ratio"] = scene.medianMs / bare.medianMs;
    state.counters["bare_first_frame_ms"] = bare.firstFrameMs;
    state.counters["scene_first_frame_ms"] = scene.firstFrameMs;
    state.counters["scene_cpu_ms_per_frame"] = scene.cpuMsPerFrame;
    state.counters["first_frame_ratio"] = scene.firstFrameMs / bare.firstFrameMs;
    state.counters["effects_median_ms"] = effects.medianMs;
    state.counters["effects_p99_ms"] = effects.p99Ms;
    state.counters["effects_cpu_ms_per_frame"] = effects.cpuMsPerFrame;

    std::printf("\n%-28s %12s %12s %10s\n", "1,800 frames at 540x960", "bare loop", "scene",
                "ratio");
    std::printf("%-28s %9.3f ms %9.3f ms %9.2fx\n", "median frame", bare.medianMs, scene.medianMs,
                scene.medianMs / bare.medianMs);
    std::printf("%-28s %9.3f ms %9.3f ms %9.2fx\n", "p99 frame", bare.p99Ms, scene.p99Ms,
                scene.p99Ms / bare.p99Ms);
    std::printf("%-28s %9.3f ms %9.3f ms %9.2fx\n", "mean frame", bare.meanMs, scene.meanMs,
                scene.meanMs / bare.meanMs);
    std::printf("%-28s %9.3f ms %9.3f ms %9.2fx\n", "CPU per frame (all threads)",
                bare.cpuMsPerFrame, scene.cpuMsPerFrame, scene.cpuMsPerFrame / bare.cpuMsPerFrame);
    std::printf("%-28s %9.1f ms %9.1f ms %9.2fx\n", "first presented frame", bare.firstFrameMs,
                scene.firstFrameMs, scene.firstFrameMs / bare.firstFrameMs);
    std::printf(
        "scene: %d primitives, %d interface elements, 2 particle systems (%d particles), %d draw "
        "calls\n",
        scene.meshes, scene.uiElements, scene.particles, scene.drawCalls);
    // From here on the first column is the plain scene and the second the effects run, so the
    // ratio is the cost of the effects and not the distance from the bare loop.
    std::printf("%-28s %9.3f ms %9.3f ms %9.2fx\n", "effects: median frame", scene.medianMs,
                effects.medianMs, effects.medianMs / scene.medianMs);
    std::printf("%-28s %9.3f ms %9.3f ms %9.2fx\n", "effects: p99 frame", scene.p99Ms,
                effects.p99Ms, effects.p99Ms / scene.p99Ms);
    std::printf("%-28s %9.3f ms %9.3f ms %9.2fx\n", "effects: mean frame", scene.meanMs,
                effects.meanMs, effects.meanMs / scene.meanMs);
    std::printf("%-28s %9.3f ms %9.3f ms %9.2fx\n", "effects: CPU per frame", scene.cpuMsPerFrame,
                effects.cpuMsPerFrame, effects.cpuMsPerFrame / scene.cpuMsPerFrame);
    // The verdicts are for the reader: a missed target does not change the exit status.
    std::printf(
        "targets: median <= 10.8 ms %s, p99 <= 16.6 ms %s, first frame <= 2x bare %s, effects "
        "mean <= 1.2x scene %s\n\n",
        scene.medianMs <= 10.8 ? "met" : "MISSED", scene.p99Ms <= 16.6 ? "met" : "MISSED",
        scene.firstFrameMs <= 2 * bare.firstFrameMs ? "met" : "MISSED",
        effects.meanMs <= 1.2 * scene.meanMs ? "met" : "MISSED");
}
// One iteration is enough, as each loop already gathers 1,800 samples. The library's own time for
// this benchmark spans all four children, so the useful figures are the counters and the table.
BENCHMARK(BM_SceneBesideBareLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The variable also ends the recursion: it is set before the program starts itself again and
    // is inherited, so the second pass skips this block.
    if (!std::getenv("MORPHWAY_BENCH_XVFB")) {
        // Same conditions on every machine: a virtual display with software OpenGL.
        setenv("MORPHWAY_BENCH_XVFB", "1", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // -a picks a free display number and -s hands the next argument to the X server. The
        // program's own path and arguments follow, so benchmark flags survive the restart.
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 1280x1024x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        // Does not return on success. What follows runs when xvfb-run cannot be started, and the
        // benchmark then goes on in this process.
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "bench_render: cannot run xvfb-run (%s); measuring on $DISPLAY\n",
                     std::strerror(errno));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
