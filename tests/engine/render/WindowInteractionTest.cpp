// What a person does with the window and sees in it: touch, drag the joystick, type into a
// field, read a toast, and the 3D extras (water, shadows, lines, particles, fog). All through
// SDL's real event queue and read back from the frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "tests/engine/render/WindowedFixture.h"

using namespace engine;
using rendertest::Near;
using rendertest::Pixels;

namespace {

// Returns the canvas's RectTransform, which is what Centred needs as a parent.
RectTransform* MakeCanvas() {
    GameObject* go = GameObject::Create("Canvas");
    auto* rt = go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    return rt;
}

// Both anchors and the pivot sit at one half, so pos is the offset from the parent's centre to the
// new rect's centre, with y upward. The button at {0, 400} is therefore above the middle and the
// stick at {0, -400} below it.
RectTransform* Centred(RectTransform* parent, const char* name, Vector2 pos, Vector2 size) {
    auto* rt = RectTransform::Create(name, parent);
    rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return rt;
}

// SDL gives finger positions as fractions of the window with y downward, while screen points are
// in pixels with y upward. A point a quarter of the way up therefore becomes y = 0.75.
void PushFinger(Uint32 type, SDL_FingerID id, Vector2 screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = screen.x / Screen::width();
    e.tfinger.y = 1.f - screen.y / Screen::height();
    SDL_PushEvent(&e);
}

using WindowInteraction = rendertest::WindowedTest;

TEST_F(WindowInteraction, TouchTapsAndTheJoystickFollowsADrag) {
    RectTransform* canvas = MakeCanvas();
    auto* buttonRt = Centred(canvas, "Button", {0, 400}, {400, 200});
    buttonRt->gameObject()->AddComponent<Image>()->color = Color::Hex(0x33AAFF);
    int clicks = 0;
    buttonRt->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    auto* area = Centred(canvas, "Stick", {0, -400}, {600, 600});
    area->gameObject()->AddComponent<Image>()->color = Color{1, 1, 1, 0.1f};
    auto* ring = Centred(area, "Ring", {0, 0}, {300, 300});
    ring->gameObject()->AddComponent<Image>()->sprite = "circle";
    auto* knob = Centred(ring, "Knob", {0, 0}, {120, 120});
    auto* knobImage = knob->gameObject()->AddComponent<Image>();
    knobImage->sprite = "circle";
    knobImage->color = Color::Hex(0xFF7700);
    auto* stick = area->gameObject()->AddComponent<Joystick>();
    stick->background = ring;
    stick->handle = knob;
    // One frame has to pass before the rects are asked for their place on screen, because the
    // events below are aimed with those positions.
    Frames(1);

    // A finger tap on the button.
    PushFinger(SDL_FINGERDOWN, 7, buttonRt->screenCenter());
    // Press and release arrive within the same frame, so a tap shorter than a frame must still
    // count as one click.
    PushFinger(SDL_FINGERUP, 7, buttonRt->screenCenter());
    Frames(1);
    EXPECT_EQ(clicks, 1);

    // Dragging with the mouse from the ring's centre to its right edge and beyond.
    const Vector2 c = ring->screenCenter();
    EXPECT_TRUE(Near(Read().At(c), Color::Hex(0xFF7700), 0.05f));
    // Measured in screen pixels, because the canvas may be scaled; the 300 given above is in
    // canvas units.
    const float radius = ring->screenRect().width * 0.5f;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    // Mouse events are in window coordinates with y downward, and the window's size may differ
    // from the drawn size. Both axes are scaled by the ratio of the two and y is flipped.
    auto windowPoint = [&](Vector2 s) {
        return SDL_Point{static_cast<int>(s.x * ww / Screen::width()),
                         static_cast<int>((Screen::height() - s.y) * wh / Screen::height())};
    };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    SDL_Point p = windowPoint(c);
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
    // The steps end at 0.4, 0.8, 1.2 and 1.6 radii from the centre. The last two are outside the
    // ring, so the checks below also show that the stick stops at full deflection and the knob at
    // the edge.
    for (int step = 1; step <= 4; ++step) {
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.state = SDL_BUTTON_LMASK;
        p = windowPoint({c.x + radius * 0.4f * step, c.y});
        m.motion.x = p.x;
        m.motion.y = p.y;
        SDL_PushEvent(&m);
    }
    Frames(1);
    EXPECT_GT(stick->Horizontal(), 0.95f);
    EXPECT_NEAR(stick->Vertical(), 0.f, 0.05f);
    // The knob is drawn where it was dragged to, at the ring's right edge.
    const Pixels dragged = Read();
    EXPECT_TRUE(Near(dragged.At({c.x + radius * 0.95f, c.y}), Color::Hex(0xFF7700), 0.05f));
    // The knob's own radius is 60 against the ring's 150, so once it sits at the edge it no longer
    // covers the centre.
    EXPECT_FALSE(Near(dragged.At(c), Color::Hex(0xFF7700), 0.05f));
    // The press event is reused and still holds the position at the ring's centre. The release has
    // to bring the stick back to exactly zero.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    Frames(1);
    EXPECT_EQ(stick->Horizontal(), 0.f);
}

// Scancode (the key's place) and keycode (the letter the layout puts there) are passed separately,
// so a test can make them disagree as they do on a keyboard that is not QWERTY.
void PushKey(Uint32 type, SDL_Scancode code, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

TEST_F(WindowInteraction, ArrowsAndWasdPushTheJoystickUntilFocusIsLost) {
    RectTransform* canvas = MakeCanvas();
    auto* area = Centred(canvas, "Stick", {0, -400}, {600, 600});
    area->gameObject()->AddComponent<Image>()->color = Color{1, 1, 1, 0.1f};
    auto* stick = area->gameObject()->AddComponent<Joystick>();
    // No handle is set in this test, so the joystick has to take keys without a knob to move.
    stick->background = Centred(area, "Ring", {0, 0}, {300, 300});
    Frames(1);

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    Frames(1);
    EXPECT_EQ(stick->Horizontal(), 1.f);
    EXPECT_EQ(stick->Vertical(), 0.f);
    // Keys count by position: W is the key in W's place, whatever letter the layout gives it.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W, SDLK_z);
    Frames(1);
    // Right and up together would have length 1.414; the direction is brought back to length 1, so
    // each axis is 1 / sqrt(2) = 0.7071 and a diagonal is no faster than a straight push.
    EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.7071f, 1e-4f);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RIGHT, SDLK_RIGHT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_W, SDLK_z);
    Frames(1);
    EXPECT_EQ(stick->Direction(), Vector2{});

    // A key still down when the window loses focus lets go: its release goes elsewhere.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_q);
    Frames(1);
    // The key in A's place pushes left although its letter here is q.
    EXPECT_EQ(stick->Horizontal(), -1.f);
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.windowID = SDL_GetWindowID(window_->window());
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&w);
    // Loss and return of focus are queued before a single frame runs. By the end of that frame the
    // window has focus again, so the key must be let go when the loss event is handled; looking at
    // the final state would miss it.
    w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&w);
    Frames(1);
    EXPECT_EQ(stick->Direction(), Vector2{});
}

TEST_F(WindowInteraction, TypingGoesToTheFocusedField) {
    RectTransform* canvas = MakeCanvas();
    auto* fieldRt = Centred(canvas, "Name", {0, 0}, {700, 140});
    fieldRt->gameObject()->AddComponent<Image>()->color = Color::white();
    auto* field = fieldRt->gameObject()->AddComponent<InputField>();
    auto* textRt = RectTransform::Create("Text", fieldRt);
    // The anchors span the whole field, so the size is a difference from the parent's: -40 leaves
    // 20 free on the left and on the right.
    textRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, 0});
    auto* text = textRt->gameObject()->AddComponent<Text>();
    text->fontSize = 70;
    text->color = Color::black();
    text->alignment = TextAnchor::MiddleLeft;
    field->textComponent = text;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    Frames(1);
    // Text input is off until a field has focus; on a touch device it is also what brings up the
    // on-screen keyboard.
    EXPECT_FALSE(SDL_IsTextInputActive());

    Click(fieldRt->screenCenter());
    Frames(1);
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The accented letter takes two bytes in UTF-8, so the text is seven bytes but six characters
    // after this copy, which is bounded by the event's fixed buffer.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "Racer\xC3\xA9!");
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_BACKSPACE;
    // Queued behind the text in the same frame, so the events must be handled in order: the
    // backspace then takes off the exclamation mark and leaves the two-byte letter whole.
    SDL_PushEvent(&k);
    Frames(1);
    EXPECT_EQ(field->text(), "Racer\xC3\xA9");
    const UiRect r = fieldRt->screenRect();
    const Pixels shot = Read();
    // Black is the text's colour on a white field, so these pixels show that the typed letters
    // were drawn and not just stored.
    EXPECT_GT(shot.Count(Color::black(), 0.3f, static_cast<int>(r.x), static_cast<int>(r.y),
                         static_cast<int>(r.x + r.width), static_cast<int>(r.y + r.height)),
              300);
    // The key event is reused with another symbol. Return must do three things at once: hand the
    // text to onEndEdit, drop the focus and switch text input off.
    k.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&k);
    Frames(1);
    EXPECT_EQ(ended, "Racer\xC3\xA9");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowInteraction, AToastShowsAtTheBottom) {
    Frames(1);
    const Pixels before = Read();
    Toast::Show("Reward not available");
    Frames(20);  // past the fade-in
    const Pixels after = Read();
    Keep("toast");
    // Dark box with light text in the lower part of the screen, centred.
    const int h = after.height, w = after.width;
    const Color box{0.19f, 0.21f, 0.24f};  // the dark box over the light horizon
    // The box's colour must be absent before the toast, or the counts after it would prove
    // nothing.
    EXPECT_EQ(before.Count(box, 0.08f, 0, 0, w, h), 0);
    // Rows count from the bottom, so 0 to h / 4 is the lowest quarter. The next check finds none
    // of the colour above it.
    EXPECT_GT(after.Count(box, 0.08f, 0, 0, w, h / 4), 5000);
    EXPECT_EQ(after.Count(box, 0.08f, 0, h / 4, w, h), 0);
    EXPECT_GT(after.Count(Color::white(), 0.15f, w / 4, 0, 3 * w / 4, h / 4), 200);
}

TEST_F(WindowInteraction, WaterShadowsLinesParticlesAndFog) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 6, -8});
    camGo->transform()->LookAt({0, 0, 2});
    auto* cam = camGo->AddComponent<Camera>();
    const Color ground = Color::Hex(0xD04040), water = Color::Hex(0x2060FF);
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetLocalScale({3, 1, 6});
    floor->AddComponent<MeshRenderer>(PrimitiveType::Plane, ground)->material.unlit = true;
    GameObject* pool = GameObject::Create("Water");
    // Raised slightly above the floor, since two surfaces at the same height would compete for the
    // same pixels.
    pool->transform()->SetPosition({-3, 0.05f, 0});
    pool->transform()->SetLocalScale({0.4f, 1, 0.4f});
    auto* waterRenderer = pool->AddComponent<MeshRenderer>(PrimitiveType::Plane,
                                                           Color{water.r, water.g, water.b, 0.5f});
    waterRenderer->material.renderMode = RenderMode::Transparent;
    waterRenderer->material.unlit = true;
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({3, 1.5f, 0});
    ball->AddComponent<MeshRenderer>(PrimitiveType::Sphere, Color::white());
    ball->AddComponent<BlobShadow>()->opacity = 0.8f;
    GameObject* lineGo = GameObject::Create("Line");
    auto* line = lineGo->AddComponent<LineRenderer>();
    line->SetPositions({{-4, 0.2f, 6}, {4, 0.2f, 6}});
    line->SetWidth(0.4f);
    line->SetColor(Color::Hex(0x00FF00));
    GameObject* fx = GameObject::Create("Fx");
    fx->transform()->SetPosition({0, 2, 2});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 60}};
    // Equal minimum and maximum take the chance out of speed, size, colour and lifetime, so the
    // frame can be checked by its pixels.
    ps->startSpeedMin = ps->startSpeedMax = 0.5f;
    ps->startSizeMin = ps->startSizeMax = 0.5f;
    ps->startColorA = ps->startColorB = Color::Hex(0xFFFF00);
    ps->endTint = Color::white();
    ps->startLifetimeMin = ps->startLifetimeMax = 0.5f;  // faded in by the second frame
    GameObject* far = GameObject::Create("Far");
    far->transform()->SetPosition({0, -100, 1000});
    far->transform()->SetLocalScale({400, 400, 1});
    far->AddComponent<MeshRenderer>(PrimitiveType::Cube, Color::black())->material.unlit = true;
    // The wall stands 1000 units away. With a nearer far plane it would be clipped, and the check
    // would see the background instead of a wall hidden by fog.
    cam->farClipPlane = 2000;
    Frames(2);
    Keep("world");
    const Pixels p = Read();

    // Water: half its colour over the floor.
    const Vector3 w = cam->WorldToScreenPoint({-3, 0.05f, 0});
    const Color seen = p.At(w.x, w.y);
    // At an alpha of 0.5 the result lies halfway between the two: red 208 and 32 give 120, green
    // 64 and 96 give 80, blue 64 and 255 give about 160.
    const Color mix = Color::Lerp(ground, water, 0.5f);
    EXPECT_TRUE(Near(seen, mix, 0.06f)) << seen.r << " " << seen.g << " " << seen.b;
    // The ball's shadow darkens the floor straight under it, not beside it.
    const Vector3 under = cam->WorldToScreenPoint({3, 0, -0.3f});
    const Vector3 beside = cam->WorldToScreenPoint({1.2f, 0, -0.3f});
    // Red is the floor's strongest channel, at about 0.82, so a dark shadow shows best there. The
    // point beside it is 1.8 units away from the ball's centre and must keep the plain floor
    // colour.
    EXPECT_LT(p.At(under.x, under.y).r, p.At(beside.x, beside.y).r - 0.2f);
    EXPECT_TRUE(Near(p.At(beside.x, beside.y), ground, 0.05f));
    // The line and the particles.
    const Vector3 l = cam->WorldToScreenPoint({-3, 0.2f, 6});
    EXPECT_TRUE(Near(p.At(l.x, l.y), Color::Hex(0x00FF00), 0.1f));
    EXPECT_GT(p.Count(Color::Hex(0xFFFF00), 0.15f, 0, 0, p.width, p.height), 200);
    // Beyond the fog the black wall is gone into the haze of the horizon.
    const Vector3 f = cam->WorldToScreenPoint({0, -100, 1000});
    const Color fc = p.At(f.x, f.y);
    EXPECT_TRUE(Near(fc, RenderSettings::environment().fogColor, 0.1f))
        << f.x << "," << f.y << ": " << fc.r << " " << fc.g << " " << fc.b;
    EXPECT_GT(window_->renderer().scene().stats().culled, 0);
}

// A puff is a round blob, not a square; a spark is a line along its motion.
TEST_F(WindowInteraction, PuffsAreRoundAndSparksStreak) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    // Makes an emitter with exactly one particle at a known place: it does not start by itself,
    // the box it emits from has no size, and the lifetime of 10 seconds outlasts the test. The
    // system is returned so that the caller can move its time on.
    auto one = [](const char* name, Vector3 at, ParticleSystem::Look look, Color color,
                  float size, float speed) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->look = look;
        ps->shape = ParticleSystem::Shape::Box;
        ps->shapeBoxSize = {0, 0, 0};
        ps->startSpeedMin = ps->startSpeedMax = speed;  // along the emitter's up
        ps->startSizeMin = ps->startSizeMax = size;
        ps->startColorA = ps->startColorB = color;
        ps->endTint = Color::white();
        ps->startLifetimeMin = ps->startLifetimeMax = 10;
        ps->streakSeconds = 0.05f;
        ps->Emit(1);
        return ps;
    };
    const Color red = Color::Hex(0xFF0000), green = Color::Hex(0x00FF00);
    // With speed 0 the puff stays where it was emitted while a second of its ten passes, so its
    // centre can be looked up from the emitter's position.
    one("Puff", {-2, 0, 10}, ParticleSystem::Look::Puff, red, 3.f, 0.f)->Simulate(1.f);
    // At speed 20 the spark covers 20 * 0.05 = 1 unit in its streak time, five times its size of
    // 0.2. The check below asks for more than three times.
    one("Spark", {2, -1, 10}, ParticleSystem::Look::Streak, green, 0.2f, 20.f);
    Frames(2);
    Keep("particle_looks");
    const Pixels p = Read();

    const Vector3 centre = cam->WorldToScreenPoint({-2, 0, 10});
    // The puff is 3 units wide, so its radius in pixels is the distance on screen between its
    // centre and a point 1.5 units to the right at the same depth.
    const float half = cam->WorldToScreenPoint({-0.5f, 0, 10}).x - centre.x;  // 1.5 units
    EXPECT_GT(p.At(centre.x, centre.y).r, 0.9f);
    for (const Vector2 corner : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{-1, 1}, Vector2{1, 1}}) {
        // A point at 0.8 of the half size on both axes is 0.8 * 1.414 = 1.13 radii from the
        // centre: outside the circle but still inside the square around it.
        const Color c = p.At(centre.x + 0.8f * half * corner.x, centre.y + 0.8f * half * corner.y);
        EXPECT_LT(c.r, 0.05f) << corner.x << "," << corner.y;  // a square would be filled here
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(p.Find(green, 0.5f, x0, y0, x1, y1));
    // The box's ends are pixel positions, so a line one pixel wide has x1 - x0 = 0. Adding 1 gives
    // the true width and keeps the right side from becoming zero.
    EXPECT_GT(y1 - y0, 3 * (x1 - x0 + 1));  // flying up: a tall thin line
}

// Without the font file the text still shows, in the built-in font, after a clear line; with no
// haptic device a vibration is a debug line.
class WindowWithoutFont : public rendertest::WindowedTest {
protected:
    // The base SetUp comes last because opening the window loads the fonts. The missing paths, the
    // debug level and the log capture have to be in place by then, or the message the test looks
    // for would not be produced or caught.
    void SetUp() override {
        UiRenderer::SetFontFiles("/nonexistent/DejaVuSans.ttf", "/nonexistent/DejaVuSans-Bold.ttf");
        Debug::SetLevel(LogLevel::Debug);
        log_ = std::make_unique<LogCapture>();
        rendertest::WindowedTest::SetUp();
    }
    // The window closes first, then the font files and the log level are put back. Both are set
    // through static calls and outlive this fixture, so later tests would otherwise run with them.
    void TearDown() override {
        rendertest::WindowedTest::TearDown();
        UiRenderer::SetFontFiles(UiRenderer::kDefaultFont, UiRenderer::kDefaultBoldFont);
        Debug::SetLevel(LogLevel::Info);
    }
    std::unique_ptr<LogCapture> log_;
};

TEST_F(WindowWithoutFont, FallsBackToTheBuiltInFont) {
    EXPECT_TRUE(
        log_->Contains("Font: cannot open /nonexistent/DejaVuSans.ttf; text uses the built-in font "
                       "(install fonts-dejavu-core)"));
    EXPECT_TRUE(window_->renderer().ui().usingBuiltInFont());
    RectTransform* canvas = MakeCanvas();
    auto* rt = Centred(canvas, "Label", {0, 0}, {900, 300});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = "Hello 123";
    t->fontSize = 120;
    t->color = Color::Hex(0xFF0000);
    Frames(1);
    Keep("builtin-font");
    const UiRect r = rt->screenRect();
    EXPECT_GT(Read().Count(Color::Hex(0xFF0000), 0.1f, static_cast<int>(r.x), static_cast<int>(r.y),
                           static_cast<int>(r.x + r.width), static_cast<int>(r.y + r.height)),
              800);

    // On a machine with a haptic device the messages would differ, so these checks run just where
    // there is none.
    if (!Vibration::HasVibrator()) {
        EXPECT_TRUE(log_->Contains("Vibration: no haptic device; vibrations are logged"));
        Vibration::Vibrate(50);
        EXPECT_TRUE(log_->ContainsSubstring("Vibration: no vibration device; 50 ms"));
    }
}

}  // namespace

namespace {

// A mesh built at run time (props merged into one, each part's colour on its vertices) is drawn
// like a primitive, tinted by its material; meshes without colours keep their material's; once
// no renderer holds the built mesh its buffers leave the GPU: a race after a race must not pile
// them up.
TEST_F(WindowInteraction, ABuiltMeshIsDrawnAndItsBuffersGoWithIt) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -6});
    camGo->AddComponent<Camera>();
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Color> colors;
    const Color left = Color::Hex(0xFF2020), right = Color::Hex(0x20C0FF);
    const Mesh& cube = *Mesh::Primitive(PrimitiveType::Cube);
    for (float x : {-1.5f, 1.5f}) {  // two cubes side by side in one mesh
        // Indices count from the start of the merged list, so each copy has to be shifted by the
        // vertices already there. If the cube has n vertices, the second copy's index 0 becomes n;
        // without the shift both copies would draw the first cube.
        const auto first = static_cast<uint32_t>(vertices.size());
        // Taken by value, so moving the vertex leaves the shared cube primitive unchanged.
        for (MeshVertex v : cube.vertices()) {
            v.position.x += x;
            vertices.push_back(v);
            colors.push_back(x < 0 ? left : right);
        }
        for (uint32_t i : cube.indices()) indices.push_back(first + i);
    }
    GameObject* go = GameObject::Create("Merged");
    auto* r = go->AddComponent<MeshRenderer>();
    // The three lists are moved into the mesh and must not be used afterwards. The renderer holds
    // the one reference, so destroying its object also frees the mesh, which the last step depends
    // on.
    r->mesh = std::make_shared<const Mesh>("Merged", std::move(vertices), std::move(indices),
                                           std::move(colors));
    // White leaves the vertex colours as they are, since the material's colour tints them.
    r->material.color = Color::white();
    r->material.unlit = true;
    GameObject* plain = GameObject::Create("Plain");
    // Its bottom edge is at 1.6 - 0.4 = 1.2, clear of the merged cubes' top at 0.5. Drawn next to
    // a mesh with vertex colours, it must still show its own material's green.
    plain->transform()->SetPosition({0, 1.6f, 0});
    plain->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
    plain->AddComponent<MeshRenderer>(PrimitiveType::Cube, Color::Hex(0x30D040))->material.unlit =
        true;
    Frames(2);
    Keep("built-mesh");
    const Pixels p = Read();
    const SceneRenderer& scene = window_->renderer().scene();
    // Read while both meshes are in use and compared by difference later, so the count does not
    // depend on what else the scene has loaded.
    const int withMesh = scene.stats().gpuMeshes;
    auto* cam = camGo->GetComponent<Camera>();
    for (float x : {-1.5f, 1.5f}) {
        const Vector3 s = cam->WorldToScreenPoint({x, 0, 0});
        const Color c = p.At(s.x, s.y);
        EXPECT_TRUE(Near(c, x < 0 ? left : right, 0.1f))
            << "cube at " << x << ": " << c.r << " " << c.g << " " << c.b;
    }
    // The cubes reach from -2 to -1 and from 1 to 2, so nothing of the merged mesh may show at 0.
    const Vector3 gap = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_FALSE(Near(p.At(gap.x, gap.y), left, 0.2f));
    const Vector3 top = cam->WorldToScreenPoint({0, 1.6f, 0});
    EXPECT_TRUE(Near(p.At(top.x, top.y), Color::Hex(0x30D040), 0.1f)) << "the plain cube";

    // Destroyed at once, not at the end of a frame, so the mesh has no holder before the frames
    // below begin. The plain cube's mesh stays in use, and the count should drop by exactly one.
    Object::DestroyImmediate(go);
    Frames(61);  // the renderer looks for dead meshes once a second
    EXPECT_EQ(scene.stats().gpuMeshes, withMesh - 1);
}

}  // namespace

namespace {

// A see-through box over the ground shows one layer of its colour: its back faces (the bottom,
// the far walls) are not drawn over the ground, also after the sky. Drawn, they blend in twice,
// and on a box lying on the ground they fight with it in stripes.
TEST_F(WindowInteraction, ASeeThroughBoxBlendsOnce) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 8, -4});
    camGo->transform()->LookAt({0, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    // The test depends on this default: the sky has to be part of the frame for the order of
    // ground, sky and box to matter.
    ASSERT_EQ(cam->clearFlags, Camera::ClearFlags::Skybox);
    const Color ground = Color::Hex(0xD04040), water = Color::Hex(0x2060FF);
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshRenderer>(PrimitiveType::Plane, ground)->material.unlit = true;
    GameObject* box = GameObject::Create("Water");
    // The box spans heights 0.5 to 1.5, so its bottom face is clear of the ground and would show
    // as a second layer if it were drawn.
    box->transform()->SetPosition({0, 1.f, 0});
    box->transform()->SetLocalScale({4, 1, 4});
    auto* r = box->AddComponent<MeshRenderer>(PrimitiveType::Cube,
                                              Color{water.r, water.g, water.b, 0.5f});
    r->material.renderMode = RenderMode::Transparent;
    r->material.unlit = true;
    Frames(2);
    Keep("see-through-box");
    const Pixels p = Read();
    // The middle of the top face. The line of sight through it leaves by the bottom face, so a
    // second blend would show here: the ground's share would be a quarter instead of half.
    const Vector3 s = cam->WorldToScreenPoint({0, 1.5f, 0});
    const Color seen = p.At(s.x, s.y);
    EXPECT_TRUE(Near(seen, Color::Lerp(ground, water, 0.5f), 0.06f))
        << seen.r << " " << seen.g << " " << seen.b;
}

}  // namespace

namespace {

// A renderer farther from the camera than its cull distance is left out; one within it, or with
// none, is drawn.
TEST_F(WindowInteraction, ARendererPastItsCullDistanceIsLeftOut) {
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    const Color colour = Color::Hex(0xFF2020);
    // The cubes differ in x and cull distance alone. They stand 20 units deep, so a limit of 10 is
    // exceeded, 25 is not, and 0 means no limit.
    auto cube = [&](float x, float cullDistance) {
        GameObject* go = GameObject::Create("Cube");
        go->transform()->SetPosition({x, 0, 20});
        go->transform()->SetLocalScale({3, 3, 3});
        auto* r = go->AddComponent<MeshRenderer>(PrimitiveType::Cube, colour);
        r->material.unlit = true;
        r->cullDistance = cullDistance;
    };
    cube(-4, 10.f);
    cube(0, 25.f);
    cube(4, 0.f);
    Frames(2);
    const Pixels p = Read();
    for (float x : {-4.f, 0.f, 4.f}) {
        // The cube is 3 deep, so its front face is at 20 - 1.5 = 18.5. Aiming at that face lands
        // on the middle of what the camera sees, also for the cubes off to the side.
        const Vector3 s = cam->WorldToScreenPoint({x, 0, 18.5f});
        EXPECT_EQ(Near(p.At(s.x, s.y), colour, 0.1f), x != -4.f) << "cube at " << x;
    }
    // Exactly one: the count must include the cube past its distance and neither of the two that
    // were drawn.
    EXPECT_EQ(window_->renderer().scene().stats().culled, 1);
}

}  // namespace
