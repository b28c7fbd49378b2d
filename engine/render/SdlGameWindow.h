#pragma once
// The game's window on SDL2 with an OpenGL 3.3 core context (through libepoxy): portrait
// 540 x 960 by default (scaled down to fit a smaller display), resizable, high-DPI aware, vsync.
// It feeds the mouse (the primary touch), touch screens, typed text and the held movement keys
// (arrows, WASD) to the EventSystem, toggles fullscreen on F11, reports focus loss and
// minimising as application pause (and coming back as resume), and treats closing the window as
// pause then quit. A haptic device, when there is one, becomes the Vibration backend.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/GameWindow.h"
#include "engine/render/OverlayPainter.h"

struct SDL_Window;
struct _SDL_Haptic;
union SDL_Event;

namespace engine {

class Engine;
class RenderSystem;

class SdlGameWindow final : public GameWindow {
public:
    // Installs a RenderSystem (and an EventSystem when there is none) into `engine`.
    static std::unique_ptr<SdlGameWindow> Open(Engine& engine, const GameWindowOptions& options,
                                               std::string& error, bool vsync = true);
    ~SdlGameWindow() override;

    bool PumpEvents() override;
    void Present() override;
    void Prewarm() override;
    bool SaveScreenshot(const std::string& path, std::string& error) override;

    // The last frame's pixels, RGBA rows bottom to top (drawn afresh, as Present would show it).
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    // Valid while the engine that owns it lives.
    RenderSystem& renderer() { return **render_; }
    SDL_Window* window() const { return window_; }
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    bool fullscreen() const;
    void SetFullscreen(bool on);

private:
    SdlGameWindow(Engine& engine) : engine_(engine) {}
    void HandleEvent(const SDL_Event& e);
    void UpdateSize();
    void SetPaused(bool paused);
    float PixelX(float windowX) const;
    float PixelY(float windowY) const;
    int FingerId(int64_t finger, bool allocate);
    // True when the renderer's pointer interceptor has (or now takes) this pointer.
    bool Intercepted(int id, Vector2 p, PointerPhase phase);
    void OpenHaptics();

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    std::shared_ptr<RenderSystem*> render_;  // the engine owns the system; null once it is gone
    _SDL_Haptic* haptic_ = nullptr;
    bool hidden_ = false;
    bool closed_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool textInput_ = false;
    int winW_ = 0, winH_ = 0, drawW_ = 0, drawH_ = 0;
    std::map<int64_t, int> fingers_;
    std::vector<int> captured_;  // pointers whose press the interceptor took
};

}  // namespace engine
