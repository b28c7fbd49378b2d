// The windowed smoke test: a small scene drawn in a real window under Xvfb, read back and
// checked where its parts must show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteArt.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/WindowedFixture.h"

using namespace engine;
using rendertest::Near;
using rendertest::Pixels;

namespace {

// The checks recognise parts of the scene by these colours, within a small tolerance per channel.
// A new or changed colour has to stay well apart from the others and from the sky and ground.
const Color kBoxRed = Color::Hex(0xE0302A);
const Color kBarBack = Color::Hex(0x202840);
const Color kBarFill = Color::Hex(0xFF00C8);
const Color kPanel = Color::Hex(0x101418);
const Color kButton = Color::Hex(0xFF8A00);

// Handles into the scene that Build creates, for the tests to sample and change later. The struct
// owns none of the objects and deletes nothing.
struct SmokeScene {
    Camera* camera = nullptr;
    GameObject* box = nullptr;
    RectTransform* bar = nullptr;
    Image* fill = nullptr;
    RectTransform* panel = nullptr;
    Text* label = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// Both anchors sit at the parent's top centre and the pivot is the element's middle, so a negative
// pos.y moves it down. The bar, at -160 with height 90, spans 115 to 205 units below the top edge.
RectTransform* TopElement(RectTransform* parent, const char* name, Vector2 pos, Vector2 size) {
    auto* rt = RectTransform::Create(name, parent);
    rt->Set({0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 0.5f}, pos, size);
    return rt;
}

// Needs the engine that SetUp made. It only creates objects; nothing shows until the test runs
// frames or presents.
void Build(SmokeScene& s) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    // The camera looks towards +z and slightly down, so the face of the box turned to it is the
    // one at z = -1. The tests project that point to find the box on screen.
    camGo->transform()->SetPosition({0, 4, -10});
    camGo->transform()->LookAt({0, 1, 0});
    s.camera = camGo->AddComponent<Camera>();

    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetLocalScale({4, 1, 4});
    ground->AddComponent<MeshRenderer>(PrimitiveType::Plane, Color::Hex(0x6CC24A));
    s.box = GameObject::Create("Box");
    s.box->transform()->SetPosition({0, 1, 0});
    s.box->transform()->SetLocalScale({2, 2, 2});
    s.box->AddComponent<MeshRenderer>(PrimitiveType::Cube, kBoxRed);
    // Half of the 1.5 scale is 0.75, so the side cubes rest on the ground at y = 0. At z = 3 they
    // stand behind the red box, blue on the left and yellow on the right.
    for (float x : {-3.5f, 3.5f}) {
        GameObject* side = GameObject::Create("Side");
        side->transform()->SetPosition({x, 0.75f, 3});
        side->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
        side->AddComponent<MeshRenderer>(PrimitiveType::Cube,
                                         x < 0 ? Color::Hex(0x3A7BF0) : Color::Hex(0xF5C518));
    }

    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* root = canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();

    s.bar = TopElement(root, "Bar", {0, -160}, {800, 90});
    s.bar->gameObject()->AddComponent<Image>()->color = kBarBack;
    auto* fillRt = RectTransform::Create("Fill", s.bar);
    // Anchors at the parent's opposite corners with zero offset and zero size stretch the fill
    // over the whole bar, so the fill amount is a fraction of the bar's own width.
    fillRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    s.fill = fillRt->gameObject()->AddComponent<Image>();
    s.fill->color = kBarFill;
    s.fill->type = Image::Type::Filled;
    s.fill->fillMethod = Image::FillMethod::Horizontal;
    s.fill->SetFillAmount(0.6f);

    s.panel = TopElement(root, "Panel", {0, -380}, {760, 200});
    auto* panelImage = s.panel->gameObject()->AddComponent<Image>();
    panelImage->color = kPanel;
    panelImage->sprite = "rounded";
    auto* labelRt = RectTransform::Create("Label", s.panel);
    labelRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    s.label = labelRt->gameObject()->AddComponent<Text>();
    s.label->text = "SCORE 1234";
    s.label->fontSize = 96;
    s.label->fontStyle = FontStyle::Bold;
    s.label->alignment = TextAnchor::MiddleCenter;
    s.label->color = Color::white();
    s.label->raycastTarget = false;

    auto* buttonRt = RectTransform::Create("Play", root);
    // Anchored to the bottom centre, unlike the bar and panel: the button's middle lies 260 units
    // above the canvas's lower edge.
    buttonRt->Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 260}, {480, 170});
    auto* buttonImage = buttonRt->gameObject()->AddComponent<Image>();
    buttonImage->color = kButton;
    buttonImage->sprite = "pill";
    s.button = buttonRt->gameObject()->AddComponent<Button>();
    // A state tint could shift the drawn colour away from kButton, which the tests search for in
    // the frame.
    s.button->transition = Selectable::Transition::None;
    // The listener holds the scene by reference, so s must stay alive and in place as long as
    // clicks can arrive.
    s.button->onClick.AddListener([&s] { ++s.clicks; });
}

using WindowSmoke = rendertest::WindowedTest;

TEST_F(WindowSmoke, DrawsSkyBoxesBarAndText) {
    // The fixed sample points further down, such as (20, 950), assume this drawable size.
    EXPECT_EQ(window_->drawableWidth(), 540);
    EXPECT_EQ(window_->drawableHeight(), 960);
    EXPECT_EQ(Screen::width(), 540);
    SmokeScene s;
    Build(s);
    Frames(3);
    // Saved before the checks, so a failing run leaves its picture too when artifacts are asked
    // for.
    Keep("smoke");
    const Pixels p = Read();
    ASSERT_EQ(p.width, 540);

    // Sky: the top rows, above the interface, are the sky gradient's blue.
    const Color sky = p.At(20, 950);
    EXPECT_GT(sky.b, 0.8f);
    // Blue must also lead red, which rules out a plain white or grey background.
    EXPECT_GT(sky.b, sky.r + 0.1f);

    // The red box where the camera projects its centre (its front face, lit by the sun).
    const Vector3 c = s.camera->WorldToScreenPoint({0, 1, -1});
    // A z of zero or less would put the point behind the camera, where x and y mean nothing for
    // sampling, so the test stops here.
    ASSERT_GT(c.z, 0);
    const Color box = p.At(c.x, c.y);
    EXPECT_GT(box.r, 0.5f) << box.r << " " << box.g << " " << box.b;
    EXPECT_LT(box.g, 0.35f);
    EXPECT_LT(box.b, 0.35f);
    // And the ground around it is green.
    const Color ground = p.At(40, static_cast<int>(c.y) - 150);
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);

    // The bar: the first 60% of its rect is the fill colour, the rest the background.
    const UiRect bar = s.bar->screenRect();
    const float y = bar.y + bar.height * 0.5f;
    EXPECT_TRUE(Near(p.At({bar.x + bar.width * 0.1f, y}), kBarFill, 0.05f));
    EXPECT_TRUE(Near(p.At({bar.x + bar.width * 0.55f, y}), kBarFill, 0.05f));
    EXPECT_TRUE(Near(p.At({bar.x + bar.width * 0.65f, y}), kBarBack, 0.05f));
    EXPECT_TRUE(Near(p.At({bar.x + bar.width * 0.9f, y}), kBarBack, 0.05f));

    // The text drew light pixels inside its dark panel; with no text there are none.
    const UiRect panel = s.panel->screenRect();
    // (Inset past the rounded corners, where the light sky shows.)
    auto lit = [&](const Pixels& px) {
        // The rectangle comes from the captured panel, so both calls count over the same area. The
        // tolerance of 0.2 also takes in glyph edge pixels that are slightly darker than white.
        return px.Count(Color::white(), 0.2f, static_cast<int>(panel.x) + 20,
                        static_cast<int>(panel.y) + 20,
                        static_cast<int>(panel.x + panel.width) - 20,
                        static_cast<int>(panel.y + panel.height) - 20);
    };
    const int withText = lit(p);
    // The lower bound shows that glyphs were drawn. The upper bound, half the panel's area,
    // catches a solid white block in place of letters.
    EXPECT_GT(withText, 1500);
    EXPECT_LT(withText, static_cast<int>(panel.width * panel.height * 0.5f));
    // The panel's rounded corners show the sky.
    EXPECT_FALSE(Near(p.At({panel.x + 1, panel.y + panel.height - 2}), kPanel, 0.05f));
    // This point is 40 pixels in from the left and 10 up from the bottom, past the corner's curve,
    // so the panel's own colour must show.
    EXPECT_TRUE(Near(p.At({panel.x + 40, panel.y + 10}), kPanel, 0.05f));
    // Removing the text and counting again proves that the light pixels came from the label, not
    // from the panel or the sky.
    s.label->text = "";
    Frames(1);
    EXPECT_EQ(lit(Read()), 0);
    // The pixel counts alone could be met by the fallback font too, so the font in use is checked
    // separately.
    EXPECT_FALSE(window_->renderer().ui().usingBuiltInFont());
}

TEST_F(WindowSmoke, ATapOnTheDrawnButtonRunsItsListener) {
    SmokeScene s;
    Build(s);
    Frames(2);
    int x0, y0, x1, y1;
    // Find leaves unusable bounds when nothing matches, and the click position is computed from
    // them, so a miss ends the test.
    ASSERT_TRUE(Read().Find(kButton, 0.04f, x0, y0, x1, y1));
    // What is drawn is where the layout says the button is.
    const UiRect r = s.button->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(x0, r.x, 2);
    // Find gives the last matching pixel, while the rect's far edge is one past it: a rect from
    // 150 to 390 ends at pixel 389. The tolerance of 2 covers that and rounding.
    EXPECT_NEAR(x1, r.x + r.width, 2);
    EXPECT_NEAR(y0, r.y, 2);
    EXPECT_NEAR(y1, r.y + r.height, 2);

    // Click only queues the press and release; the frame after it delivers them to the interface.
    Click({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f});
    Frames(1);
    EXPECT_EQ(s.clicks, 1);
    // A tap away from it does nothing.
    Click({(x0 + x1) * 0.5f, static_cast<float>(y1 + 40)});
    Frames(1);
    EXPECT_EQ(s.clicks, 1);
}

// Records the application callbacks in order into a vector owned by the test. The pointer is used
// without a null check, so it has to be set before any callback can arrive.
class PauseProbe : public Behaviour {
public:
    std::vector<std::string>* trace = nullptr;
    void OnApplicationPause(bool paused) override { trace->push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { trace->push_back("quit"); }
};

TEST_F(WindowSmoke, FocusLossPausesAndClosingPausesThenQuits) {
    std::vector<std::string> trace;
    GameObject::Create("Probe")->AddComponent<PauseProbe>()->trace = &trace;
    Frames(1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The event has to carry this window's id to count as its own focus change. Pushing it by hand
    // avoids depending on a window manager.
    e.window.windowID = SDL_GetWindowID(window_->window());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    Frames(1);
    EXPECT_TRUE(engine_->applicationPaused());
    EXPECT_FALSE(Application::isFocused());
    // SDL_PushEvent copies the event, so the same struct can be altered and pushed again with its
    // type and window id kept.
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    Frames(1);
    EXPECT_FALSE(engine_->applicationPaused());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Called directly because Frames drops the result, and false is how a quit request reaches the
    // loop.
    EXPECT_FALSE(window_->PumpEvents());
    // Shutting down here, not just in TearDown, lets the quit callback write while the local
    // vector still exists.
    engine_->Shutdown();
    // The second pause comes from closing: an application that has regained focus is still paused
    // before it is told to quit.
    EXPECT_EQ(trace, (std::vector<std::string>{"pause", "resume", "pause", "quit"}));
}

TEST_F(WindowSmoke, ScreenshotFileHoldsTheFrame) {
    SmokeScene s;
    Build(s);
    Frames(2);
    const std::string path = testing::TempDir() + "/morphway-shot.png";
    std::string error;
    ASSERT_TRUE(window_->SaveScreenshot(path, error)) << error;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[8] = {};
    EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
    std::fclose(f);
    // A PNG file begins with a non-text byte followed by the letters P, N, G, hence the offset of
    // one.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(magic + 1), 3), "PNG");
    // A path that cannot be opened must give false and an error naming it.
    EXPECT_FALSE(window_->SaveScreenshot("/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("cannot write /nonexistent-dir/x.png"), std::string::npos) << error;
    std::remove(path.c_str());
}

}  // namespace

namespace {

TEST_F(WindowSmoke, ResizingRescalesTheScreenAndTheInterface) {
    SmokeScene s;
    Build(s);
    Frames(1);
    const float before = s.button->GetComponent<RectTransform>()->screenRect().width;
    // 540x960 and 450x800 have the same proportions, so the interface shrinks by 5/6 whether it is
    // scaled by width or by height. A button 240 pixels wide before would be 200 after.
    SDL_SetWindowSize(window_->window(), 450, 800);
    // The window system applies the size when it gets to it; a loaded machine may take seconds.
    for (int i = 0; i < 500 && (Screen::width() != 450 || Screen::height() != 800); ++i) {
        SDL_Delay(10);
        Frames(1);
    }
    ASSERT_EQ(Screen::width(), 450);
    EXPECT_EQ(Screen::height(), 800);
    Frames(2);  // the layout follows the new size on the frame after it is seen
    const Pixels p = Read();
    EXPECT_EQ(p.width, 450);
    EXPECT_EQ(p.height, 800);
    const UiRect r = s.button->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.width, before * 450.f / 540.f, 1.f);
    EXPECT_TRUE(Near(p.At({r.x + r.width * 0.5f, r.y + r.height * 0.5f}), kButton, 0.04f));
}

// A headless run's screenshot: a hidden window draws only when it is presented.
class HiddenWindow : public rendertest::WindowedTest {
protected:
    // Starts from the base options so the display fit stays off, and changes just the visibility.
    // SetUp makes the virtual call after construction, so this override takes effect.
    GameWindowOptions Options() const override {
        GameWindowOptions o = WindowedTest::Options();
        o.hidden = true;
        return o;
    }
};

TEST_F(HiddenWindow, DrawsOnlyForThePresentedFrame) {
    SmokeScene s;
    Build(s);
    // Goes to the engine directly, because Frames would present after each step.
    engine_->RunFrames(5);  // as the headless loop does: no drawing
    window_->PumpEvents();
    window_->Present();
    const Pixels p = Read();
    ASSERT_EQ(p.width, 540);
    const Vector3 c = s.camera->WorldToScreenPoint({0, 1, -1});
    EXPECT_GT(p.At(c.x, c.y).r, 0.5f);
    EXPECT_GT(p.At(20, 950).b, 0.8f);
}

}  // namespace

namespace {

// Every sprite of the table, drawn in a grid: each shows as a shape of its colour in its cell,
// an icon registered after the window opened (as a program's modules register theirs) too.
TEST_F(WindowSmoke, DrawsEverySprite) {
    ASSERT_TRUE(SpriteArt::RegisterIcon("late_square", [](int size, uint8_t* rgba) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Four bytes per pixel, row after row; the painter has to fill all size * size
                // pixels of the buffer.
                uint8_t* p = rgba + (static_cast<size_t>(y) * size + x) * 4;
                p[0] = p[1] = p[2] = 255;
                // Opaque in the middle half of both axes: for size 64 that is 16 to 47, a quarter
                // of the icon's area. White lets the image's colour show unchanged.
                p[3] = x >= size / 4 && x < size * 3 / 4 && y >= size / 4 && y < size * 3 / 4 ? 255
                                                                                              : 0;
            }
    }));
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* root = canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();
    // Read after the registration, so that late_square is among the names.
    const auto names = SpriteTable::Names();
    const int columns = 6;
    std::vector<RectTransform*> cells;
    for (size_t i = 0; i < names.size(); ++i) {
        auto* rt = RectTransform::Create(names[i], root);
        // The size_t division gives the row: sprite 7 goes to column 1, row 1, at (270, -270) from
        // the top left. Cells of 150 on a pitch of 180 leave a gap of 30, which keeps neighbours
        // out of each other's counts.
        const float x = 90.f + 180.f * (i % columns), y = -90.f - 180.f * (i / columns);
        rt->Set({0, 1}, {0, 1}, {0.5f, 0.5f}, {x, y}, {150, 150});
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->sprite = names[i];
        img->color = Color::Hex(0x102060);
        cells.push_back(rt);
    }
    // Capturing starts before the first drawn frame, so a message logged while the sprites are
    // drawn is caught by the last check.
    LogCapture log;
    Frames(1);
    Keep("sprites");
    const Pixels p = Read();
    for (size_t i = 0; i < names.size(); ++i) {
        const UiRect r = cells[i]->screenRect();
        const int area = static_cast<int>(r.width * r.height);
        const int n =
            p.Count(Color::Hex(0x102060), 0.12f, static_cast<int>(r.x), static_cast<int>(r.y),
                    static_cast<int>(r.x + r.width), static_cast<int>(r.y + r.height));
        // A sprite must cover more than 4% of its cell but not all of it. In a cell of 75x75
        // pixels, that is more than 225 and fewer than 5625; a plain filled rectangle would fail
        // the upper bound.
        EXPECT_GT(n, area / 25) << names[i];
        EXPECT_LT(n, area) << names[i];
    }
    EXPECT_FALSE(log.ContainsSubstring("Sprites:"));
}

}  // namespace
