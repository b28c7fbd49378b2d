/*
 * Runs an SDL window with its GL context and ties both to the engine. Open builds window, context,
 * renderer and event system in that order, and the destructor takes down whatever was built, also
 * after a failed start. PumpEvents drains SDL's queue through HandleEvent, which turns pointer
 * positions into drawable pixels with y running up and offers each pointer to the renderer's
 * interceptor before the EventSystem sees it. Closing, focus loss and minimising meet in
 * SetPaused, which also lets go of held input. The sizes stored by UpdateSize serve both the
 * pointer conversion and ReadFrame.
 */
#include "engine/render/SdlGameWindow.h"

#include <SDL.h>
#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Vibration.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {
// By physical position, so WASD is the same hand shape on every keyboard layout.
bool GameKey(SDL_Scancode code, Key& key) {
    // `key` is written only when the result is true; callers must not read it after false.
    switch (code) {
        case SDL_SCANCODE_LEFT:
            key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = Key::Down;
            return true;
        case SDL_SCANCODE_A:
            key = Key::A;
            return true;
        case SDL_SCANCODE_D:
            key = Key::D;
            return true;
        case SDL_SCANCODE_W:
            key = Key::W;
            return true;
        case SDL_SCANCODE_S:
            key = Key::S;
            return true;
        case SDL_SCANCODE_Q:
            key = Key::Q;
            return true;
        case SDL_SCANCODE_E:
            key = Key::E;
            return true;
        case SDL_SCANCODE_F2:
            key = Key::F2;
            return true;
        default:
            return false;
    }
}
}  // namespace

std::unique_ptr<GameWindow> OpenGameWindow(Engine& engine, const GameWindowOptions& options,
                                           std::string& error) {
    return SdlGameWindow::Open(engine, options, error);
}

// Returns null with `error` set when a needed step fails. A missing vsync, display DPI or haptic
// device does not stop the window from opening.
std::unique_ptr<SdlGameWindow> SdlGameWindow::Open(Engine& engine, const GameWindowOptions& options,
                                                   std::string& error, bool vsync) {
    // Touch and mouse stay apart: a finger is not also a mouse, and the mouse is not a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Fonts and icons are drawn on a worker while the window and its context come up.
    auto render = std::make_unique<RenderSystem>();
    render->ui().Prepare();
    // Done before the window object exists, because its destructor quits these subsystems and must
    // not do so for an init that failed.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here each early return destroys `w`, whose destructor frees only the handles already
    // set. The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<SdlGameWindow> w(new SdlGameWindow(engine));
    w->hidden_ = options.hidden;

#ifdef __EMSCRIPTEN__
    constexpr const char* kContext = "WebGL 2";
    // SDL reads these attributes while creating the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    constexpr const char* kContext = "OpenGL 3.3 core";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // SDL needs a size of at least 1 x 1, here and after the scaling below.
    int width = std::max(1, options.width), height = std::max(1, options.height);
    SDL_Rect usable;
    if (!options.hidden && options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        usable.w > 0 && (height > usable.h || width > usable.w)) {
        // Keep the phone's shape on a smaller display.
        const float k =
            std::min(static_cast<float>(usable.h) / height, static_cast<float>(usable.w) / width);
        // The smaller ratio wins, so both sides fit. For 540 x 960 on a usable 1280 x 720, k =
        // min(0.75, 2.37) = 0.75 and the window becomes 405 x 720.
        width = std::max(1, static_cast<int>(width * k));
        height = std::max(1, static_cast<int>(height * k));
    }
    // With high DPI allowed, the drawable can have more pixels than the window has units;
    // UpdateSize therefore asks for both sizes.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return nullptr;
    }
    w->gl_ = SDL_GL_CreateContext(w->window_);
    if (!w->gl_) {
        error = std::string(kContext) + " is not available: " + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->gl_);
#ifndef __EMSCRIPTEN__
    // epoxy gives ten times the major version plus the minor one: 3.3 is 33, and a driver
    // returning 31 is reported as 3.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
#endif
    if (SDL_GL_SetSwapInterval(vsync && !options.hidden ? 1 : 0) != 0 && vsync)
        Debug::LogVerbose(std::string("Window: no vsync (") + SDL_GetError() +
                          "); the frame loop paces frames");

    // On a failed return `w` is destroyed before `render`, being declared later, and takes the
    // context with it. The renderer's GL objects must be released before that; the destructor
    // cannot do it, as `render_` is still null here.
    if (!render->Init(error)) {
        render->ReleaseGl();  // while the context still exists
        return nullptr;
    }
    // Taken before the move below, which leaves `render` empty. The cell lets this window notice
    // when the engine has destroyed the renderer.
    w->render_ = render->lifeCell();
    render->SetDrawOnDemand(options.hidden);
    engine.AddSystem(std::move(render));
    EventSystem::Install(engine);
    // Needs `render_` to be set, since UpdateSize dereferences the cell without a check.
    w->UpdateSize();
    float ddpi = 0;
    // The display's figure is scaled from window units to pixels: 96 dpi with 1080 pixels across a
    // 540 unit window gives 192.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        Screen::SetDpi(ddpi * w->drawW_ / std::max(1, w->winW_));
    // SDL may start with text input on; switching it off matches the initial false in
    // `textInput_`, which PumpEvents compares against.
    SDL_StopTextInput();
    w->OpenHaptics();
    Debug::Log("Window: " + std::to_string(w->drawW_) + "x" + std::to_string(w->drawH_) +
               " pixels, " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
               (options.hidden ? " (hidden)" : ""));
    return w;
}

// Also runs for a window that Open gave up on halfway, hence the checks on each handle. GL objects
// go first, then the context, then the window it was made for.
SdlGameWindow::~SdlGameWindow() {
    // Destroyed before the engine: its renderer must free its GPU objects while they exist.
    if (render_ && *render_ && gl_) {
        SDL_GL_MakeCurrent(window_, gl_);
        (*render_)->ReleaseGl();
    }
    // The backend holds the raw device pointer, so it is taken out before the device is closed.
    if (haptic_) {
        Vibration::SetBackend(nullptr);
        SDL_HapticClose(haptic_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// On failure `haptic_` stays null and no backend is set, which also tells the destructor that
// there is nothing to close.
void SdlGameWindow::OpenHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0 || SDL_NumHaptics() < 1) {
        Debug::LogVerbose("Vibration: no haptic device; vibrations are logged");
        return;
    }
    haptic_ = SDL_HapticOpen(0);
    if (!haptic_ || SDL_HapticRumbleInit(haptic_) != 0) {
        Debug::LogVerbose(std::string("Vibration: the haptic device cannot rumble (") +
                          SDL_GetError() + ")");
        if (haptic_) SDL_HapticClose(haptic_);
        haptic_ = nullptr;
        return;
    }
    SDL_Haptic* h = haptic_;
    // Captures the device itself, not the window. A negative amplitude means a default strength of
    // 0.6; otherwise 0..255 maps to 0..1, so 51 gives 0.2. Durations are cut to 10 seconds, which
    // also keeps large 64-bit values within Uint32.
    Vibration::SetBackend([h](int64_t ms, int amplitude) {
        const float strength = amplitude < 0 ? 0.6f : amplitude / 255.f;
        return SDL_HapticRumblePlay(h, strength,
                                    static_cast<Uint32>(std::min<int64_t>(ms, 10000))) == 0;
    });
    Debug::Log(std::string("Vibration: using ") +
               (SDL_HapticName(0) ? SDL_HapticName(0) : "a haptic device"));
}

// Called after anything that can change the size. The screen and renderer get the new resolution
// before the canvases are laid out from it.
void SdlGameWindow::UpdateSize() {
    SDL_GetWindowSize(window_, &winW_, &winH_);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    // Screen, renderer and canvases keep their last usable size; only the fields here hold the
    // zero, which ReadFrame checks.
    if (drawW_ < 1 || drawH_ < 1) return;  // minimised
    Screen::SetResolution(drawW_, drawH_);
    if (*render_) (*render_)->SetSurfaceSize(drawW_, drawH_);
    Canvas::ApplyScreenToAll();
}

// Window units to drawable pixels: x = 100 in a window 540 wide with 1080 pixels gives 200. With
// no known window size the value passes unscaled.
float SdlGameWindow::PixelX(float x) const {
    return winW_ > 0 ? x * drawW_ / winW_ : x;
}
// As PixelX, then flipped: y = 240 in a window 960 high with 1920 pixels is 480 from the top, so
// 1440 from the bottom.
float SdlGameWindow::PixelY(float y) const {
    // Window y runs down; the screen's runs up.
    return drawH_ - (winH_ > 0 ? y * drawH_ / winH_ : y);
}

// Maps SDL's arbitrary finger numbers to small pointer ids. A known finger keeps its id; an
// unknown one gets -1 unless `allocate` is set.
int SdlGameWindow::FingerId(int64_t finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int id = 0;
    // Finds the lowest id not in use: with 0 and 2 held, the new finger gets 1. The break leaves
    // before the increment, so `id` is still the free one.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [f, i] : fingers_)
            if (i == id) taken = true;
        if (!taken) break;
    }
    fingers_[finger] = id;
    return id;
}

// Ownership is settled at the press. If the interceptor takes the Down, later moves and the
// release go to it and are reported as taken whatever it answers; if it declines, it is not asked
// again until the next press.
bool SdlGameWindow::Intercepted(int id, Vector2 pos, PointerPhase p) {
    RenderSystem* r = render_ ? *render_ : nullptr;
    const auto it = std::find(captured_.begin(), captured_.end(), id);
    if (it == captured_.end()) {
        if (p != PointerPhase::Down || !r || !r->InterceptPointer(id, pos, p)) return false;
        captured_.push_back(id);
        return true;
    }
    if (p == PointerPhase::Down) {
        // A press whose release never came: it starts afresh.
        captured_.erase(it);
        // Recurses once at most: the id is no longer captured, so the call takes the branch above.
        return Intercepted(id, pos, p);
    }
    if (r) r->InterceptPointer(id, pos, p);
    // The release itself still counts as taken, so the EventSystem never sees an Up without its
    // Down.
    if (p == PointerPhase::Up) captured_.erase(it);
    return true;
}

// Focus loss, minimising and closing all come through here, so it can be called with true several
// times in a row.
void SdlGameWindow::SetPaused(bool paused) {
    if (paused) {
        // A press cut off by the pause must not click later.
        // Nor may a key whose release goes to another window keep the game moving.
        if (EventSystem* es = EventSystem::current()) {
            for (int id : es->HeldPointers()) es->PointerCancel(id);
            es->ReleaseKeys();
        }
        // Fingers still on the glass lose their ids. Their later moves and releases get -1 from
        // FingerId and are dropped until they press again.
        fingers_.clear();
        captured_.clear();
    }
    engine_.SetApplicationPause(paused);
}

// Asks SDL each time instead of keeping a flag. The desktop constant includes the plain fullscreen
// bit, so either kind of fullscreen gives true.
bool SdlGameWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Sizes are read back at once, so the layout does not wait for SDL's resize event.
void SdlGameWindow::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateSize();
}

void SdlGameWindow::HandleEvent(const SDL_Event& e) {
    // Can be null, so each use below is guarded.
    EventSystem* es = EventSystem::current();
    switch (e.type) {
        case SDL_QUIT:
            // Closing the last window can bring both a close event and SDL_QUIT; `closed_` makes
            // sure the pause on closing happens once.
            if (!closed_) {
                // As on a phone: the game is paused (and saves) before it is closed.
                SetPaused(true);
                closed_ = true;
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (!closed_) {
                        SetPaused(true);
                        closed_ = true;
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    Application::SetFocused(false);
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    Application::SetFocused(true);
                    // Resuming needs focus and a window that is not minimised. The two events may
                    // come in either order, and the later one resumes.
                    if (!minimised_) SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // A window opened hidden is meant to run unseen, so being hidden must not
                    // pause it.
                    if (hidden_) break;
                    minimised_ = true;
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    if (focused_) SetPaused(false);
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // Repeats are ignored here, or holding F11 would flip the mode back and forth.
            // Backspace and Enter below let repeats through, so holding Backspace goes on
            // deleting.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen());
            if (es && e.key.keysym.sym == SDLK_BACKSPACE) es->FeedBackspace();
            if (es && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                es->FeedEnter();
            // Independent of typing: pressing W in a text field sends this key as well as an
            // SDL_TEXTINPUT event.
            if (Key k; es && GameKey(e.key.keysym.scancode, k)) es->KeyDown(k);
            break;
        case SDL_KEYUP:
            if (Key k; es && GameKey(e.key.keysym.scancode, k)) es->KeyUp(k);
            break;
        case SDL_TEXTINPUT:
            if (es) es->FeedText(e.text.text);
            break;
        case SDL_MOUSEWHEEL:
            // With flipped ("natural") scrolling SDL reports the opposite sign; negating it
            // restores the wheel's own direction.
            if (es && e.wheel.which != SDL_TOUCH_MOUSEID)
                es->FeedScroll(static_cast<float>(
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL makes from touches are skipped, since the finger cases already
            // handle those.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vector2 p{PixelX(static_cast<float>(e.button.x)),
                            PixelY(static_cast<float>(e.button.y))};
            // Asked before `es` is checked, so the interceptor works without an EventSystem too.
            if (Intercepted(EventSystem::kMouse, p, down ? PointerPhase::Down : PointerPhase::Up))
                break;
            if (es && down)
                es->PointerDown(EventSystem::kMouse, p);
            else if (es)
                es->PointerUp(EventSystem::kMouse, p);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vector2 p{PixelX(static_cast<float>(e.motion.x)),
                            PixelY(static_cast<float>(e.motion.y))};
            // Moves are sent with or without a button held, so hovering reaches the EventSystem as
            // well.
            if (Intercepted(EventSystem::kMouse, p, PointerPhase::Move)) break;
            if (es) es->PointerMove(EventSystem::kMouse, p);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const Vector2 p{e.tfinger.x * drawW_, (1.f - e.tfinger.y) * drawH_};
            // Only a press may create an id. A move or release of a finger forgotten in a pause
            // gives -1 and is ignored.
            const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            const PointerPhase phase = e.type == SDL_FINGERDOWN     ? PointerPhase::Down
                                       : e.type == SDL_FINGERMOTION ? PointerPhase::Move
                                                                    : PointerPhase::Up;
            if (Intercepted(id, p, phase) || !es) {
                // The id is freed here too; otherwise a finger that the interceptor took would
                // keep its number in use after lifting.
                if (phase == PointerPhase::Up) fingers_.erase(e.tfinger.fingerId);
                break;
            }
            if (e.type == SDL_FINGERDOWN) {
                es->PointerDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                es->PointerMove(id, p);
            } else {
                // The EventSystem gets the release under the old id before that id becomes free
                // for another finger.
                es->PointerUp(id, p);
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        default:
            break;
    }
}

// Returns false once closing was asked for, after handling all events still queued.
bool SdlGameWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // Typing goes to a focused input field only (so keys never raise an on-screen keyboard
    // otherwise).
    bool wantText = false;
    // Looked up after the queue is drained, so it reflects the events just handled. With no
    // EventSystem, selection or InputField, typing stays off.
    if (EventSystem* es = EventSystem::current())
        if (GameObject* sel = es->currentSelectedGameObject())
            if (auto* field = sel->GetComponent<InputField>()) wantText = field->isFocused();
    // SDL is called only when the wish changes, not on each pump.
    if (wantText != textInput_) {
        textInput_ = wantText;
        if (wantText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // Read on each pump, so a changed sleep setting takes effect at the next one.
    if (Screen::sleepTimeout() == SleepTimeout::NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    return !closed_;
}

void SdlGameWindow::Present() {
    SDL_GL_MakeCurrent(window_, gl_);
    // A hidden window's renderer was set to draw on demand in Open, so its frame is drawn here; a
    // visible window only swaps.
    if (hidden_ && *render_) (*render_)->DrawFrame();
    SDL_GL_SwapWindow(window_);
}

// Draws one frame without swapping, so nothing is shown. Waiting for the GPU puts the cost of
// first use here instead of in the first presented frame.
void SdlGameWindow::Prewarm() {
    if (!*render_) return;
    SDL_GL_MakeCurrent(window_, gl_);
    (*render_)->DrawFrame();
    glFinish();
}

// On false the outputs are left untouched. Must not swap between drawing and reading, as the
// pixels come from the back buffer.
bool SdlGameWindow::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (drawW_ < 1 || drawH_ < 1 || !*render_) return false;
    SDL_GL_MakeCurrent(window_, gl_);
    // The back buffer after a swap holds nothing defined; draw the frame again (no game time
    // passes, so it is the frame that was presented).
    (*render_)->DrawFrame();
    glFinish();
    width = drawW_;
    height = drawH_;
    Screenshot::ReadPixels(width, height, rgba);
    return true;
}

bool SdlGameWindow::SaveScreenshot(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // ReadFrame gives no reason of its own, so the message is set here; WritePng fills in its own.
    if (!ReadFrame(rgba, w, h)) {
        error = "the window has no drawing surface";
        return false;
    }
    if (!Screenshot::WritePng(path, w, h, rgba, error)) return false;
    Debug::Log("Screenshot: " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return true;
}

}  // namespace engine
