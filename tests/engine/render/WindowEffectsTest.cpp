// The effects as drawn: shader parameters written by the drivers move the vertices on screen,
// a camera's depth and normals textures exist at half its size and its ScreenEffects draw
// outlines and contact shading, and the free-flying camera answers SDL's keys and wheel.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/LiquidWobbleDriver.h"
#include "engine/effects/SqueezeDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTextures.h"
#include "engine/render/FreeFlyCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenEffects.h"
#include "tests/engine/render/WindowedFixture.h"

using namespace engine;
using rendertest::Pixels;

namespace {

const Color kMarker = Color::Hex(0xFF00FF);

class WindowEffects : public rendertest::WindowedTest {
protected:
    Camera* MakeCamera(Vector3 pos, Vector3 look) {
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform()->SetPosition(pos);
        camGo->transform()->LookAt(look);
        auto* cam = camGo->AddComponent<Camera>();
        cam->clearFlags = Camera::ClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        RenderSettings::environment().fog = false;
        return cam;
    }
    MeshRenderer* Marker(PrimitiveType type, Vector3 pos, Vector3 scale) {
        GameObject* go = GameObject::Create("Marker");
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>(type, kMarker);
        r->material.unlit = true;
        return r;
    }
    // Marker pixels' bounding box.
    bool Box(int& x0, int& y0, int& x1, int& y1) {
        return Read().Find(kMarker, 0.1f, x0, y0, x1, y1);
    }
};

TEST_F(WindowEffects, SqueezeSquashesAboutItsBaseAndStretches) {
    MakeCamera({0, 1, -8}, {0, 1, 0});
    MeshRenderer* box = Marker(PrimitiveType::Cube, {0, 1, 0}, {2, 2, 2});
    auto* squeeze = box->gameObject()->AddComponent<SqueezeDriver>();
    Frames(2);
    int x0, y0, x1, y1;
    ASSERT_TRUE(Box(x0, y0, x1, y1));
    const int height = y1 - y0, width = x1 - x0;

    struct Case {
        const char* name;
        float amount;
    };
    for (const Case& c : {Case{"squashed to half", 0.5f}, Case{"stretched by half", 1.5f}}) {
        SCOPED_TRACE(c.name);
        // The pivot is the object's position: the centre of the box here, so it shrinks or
        // grows about its middle row.
        squeeze->amount = c.amount;
        Frames(2);
        int a0, b0, a1, b1;
        ASSERT_TRUE(Box(a0, b0, a1, b1));
        EXPECT_NEAR(b1 - b0, height * c.amount, height * 0.08f);
        // Wider when squashed, narrower when stretched (the front face also moves in depth, so
        // the perspective adds to the 1 / sqrt of the height factor).
        if (c.amount < 1.f)
            EXPECT_GT(a1 - a0, width * 1.25f);
        else
            EXPECT_LT(a1 - a0, width * 0.9f);
        EXPECT_NEAR((b0 + b1) * 0.5f, (y0 + y1) * 0.5f, 3.f);
    }
    squeeze->SetEnabled(false);
    Frames(2);
    int a0, b0, a1, b1;
    ASSERT_TRUE(Box(a0, b0, a1, b1));
    EXPECT_NEAR(b1 - b0, height, 2);
    Keep("effects_squeeze");
}

TEST_F(WindowEffects, WavesMoveTheLiquidsTopAndLeaveItsBottom) {
    // A long, low box seen from the side: its top edge is a straight row, until it waves.
    MakeCamera({0, 0, -12}, {0, 0, 0});
    MeshRenderer* water = Marker(PrimitiveType::Cube, {0, 0, 0}, {12, 1, 1});
    auto topRows = [&](int& lowest, int& highest, int& bottom) {
        const Pixels p = Read();
        lowest = 1 << 30, highest = -1, bottom = 1 << 30;
        for (int x = 60; x < p.width - 60; x += 8) {
            int top = -1, low = -1;
            for (int y = 0; y < p.height; ++y)
                if (rendertest::Near(p.At(x, y), kMarker, 0.1f)) {
                    if (low < 0) low = y;
                    top = y;
                }
            if (top < 0) continue;
            lowest = std::min(lowest, top);
            highest = std::max(highest, top);
            bottom = std::min(bottom, low);
        }
    };
    Frames(2);
    int flatLow, flatHigh, flatBottom;
    topRows(flatLow, flatHigh, flatBottom);
    ASSERT_GE(flatHigh, 0);
    EXPECT_LE(flatHigh - flatLow, 1);

    auto* waves = water->gameObject()->AddComponent<LiquidWobbleDriver>();
    waves->amplitude = 0.4f;
    waves->wavelength = 3.f;
    waves->wobble = 0.f;
    Frames(2);
    EXPECT_NE(water->mesh, Mesh::Primitive(PrimitiveType::Cube));
    int low, high, bottom;
    topRows(low, high, bottom);
    EXPECT_GE(high - low, 5) << "the top rises and falls along the box";
    EXPECT_NEAR(bottom, flatBottom, 1) << "the bottom stays";
    Keep("effects_waves");
}

TEST_F(WindowEffects, CameraTexturesAndScreenEffectsOutlineAndShade) {
    Camera* cam = MakeCamera({0, 4, -8}, {0, 0.5f, 0});
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetLocalScale({3, 1, 3});
    ground->AddComponent<MeshRenderer>(PrimitiveType::Plane, Color::Hex(0xE0E0E0))->material.unlit =
        true;
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetPosition({0, 1, 0});
    box->transform()->SetLocalScale({2, 2, 2});
    box->AddComponent<MeshRenderer>(PrimitiveType::Cube, Color::Hex(0xE0E0E0))->material.unlit =
        true;
    Frames(2);
    const Pixels plain = Read();

    auto* depth = cam->gameObject()->AddComponent<CameraDepthTexture>();
    auto* normals = cam->gameObject()->AddComponent<CameraNormalsTexture>();
    Frames(2);
    EXPECT_NE(depth->info().texture, 0u);
    EXPECT_NE(normals->info().texture, 0u);
    EXPECT_EQ(depth->info().width, 270);
    EXPECT_EQ(depth->info().height, 480);
    const Pixels texturesOnly = Read();
    // Without ScreenEffects the textures change nothing on screen.
    const int light = plain.Count(Color::Hex(0xE0E0E0), 0.03f, 0, 0, 540, 960);
    EXPECT_GT(light, 20000);
    EXPECT_EQ(texturesOnly.Count(Color::Hex(0xE0E0E0), 0.03f, 0, 0, 540, 960), light);

    auto* fx = cam->gameObject()->AddComponent<ScreenEffects>();
    fx->outlineColor = Color::Hex(0x102040);
    fx->occlusion = 0.f;
    Frames(2);
    const Pixels outlined = Read();
    Keep("effects_outline");
    // The box's edges (where its faces meet and where it stands out against the ground) turn
    // toward the outline's colour; flat faces keep theirs.
    int lines = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            const Color c = outlined.At(x, y);
            if (c.r < 0.75f && c.b > c.r + 0.02f) ++lines;  // darker and bluer than the faces
        }
    EXPECT_GT(lines, 300);
    EXPECT_LT(lines, light / 4);
    const Vector3 faceCentre = cam->WorldToScreenPoint({0, 1, -1});
    EXPECT_TRUE(
        rendertest::Near(outlined.At(faceCentre.x, faceCentre.y), Color::Hex(0xE0E0E0), 0.03f));

    fx->outline = 0.f;
    fx->occlusion = 1.f;
    Frames(2);
    const Pixels shaded = Read();
    Keep("effects_occlusion");
    // The ground right in front of the box's foot is in the crease; the ground far from it and
    // the box's flat face are not.
    const Vector3 foot = cam->WorldToScreenPoint({0, 0, -1.12f});
    const Vector3 open = cam->WorldToScreenPoint({-3.5f, 0, 3.f});
    const Color creased = shaded.At(foot.x, foot.y - 2);
    EXPECT_LT(creased.r, 0.8f) << creased.r;
    EXPECT_TRUE(rendertest::Near(shaded.At(open.x, open.y), Color::Hex(0xE0E0E0), 0.03f));
    EXPECT_TRUE(
        rendertest::Near(shaded.At(faceCentre.x, faceCentre.y), Color::Hex(0xE0E0E0), 0.03f));

    // Taken away, the camera draws as before.
    Object::Destroy(fx);
    Object::Destroy(depth);
    Object::Destroy(normals);
    Frames(2);
    EXPECT_EQ(Read().Count(Color::Hex(0xE0E0E0), 0.03f, 0, 0, 540, 960), light);
}

TEST_F(WindowEffects, FreeFlyCameraAnswersTheKeyboardAndTheWheel) {
    MakeCamera({0, 2, -6}, {0, 0, 0});
    auto* fly = GameObject::Create("Dev Camera")->AddComponent<FreeFlyCamera>();
    Frames(1);
    auto key = [](Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_F2);
    Frames(1);
    key(SDL_KEYUP, SDL_SCANCODE_F2);
    Frames(1);
    ASSERT_TRUE(fly->flying());
    const float speed = fly->speed;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(window_->window());
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&wheel);
    Frames(1);
    EXPECT_NEAR(fly->speed, speed * fly->wheelFactor, 1e-3f);
    const float y = fly->transform()->position().y;
    key(SDL_KEYDOWN, SDL_SCANCODE_E);
    Frames(10);
    key(SDL_KEYUP, SDL_SCANCODE_E);
    Frames(1);
    EXPECT_GT(fly->transform()->position().y, y + 0.5f);
}

}  // namespace
