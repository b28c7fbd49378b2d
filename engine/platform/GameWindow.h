#pragma once
// The seam between the program's frame loop and the window layer (engine/render: SDL2 and
// OpenGL). Per frame the program calls PumpEvents, then Engine::Frame (whose Render phase the
// renderer's EngineSystem draws in), then Present.
#include <memory>
#include <string>

#include "engine/platform/Screen.h"

namespace engine {

class Engine;

struct GameWindowOptions {
    std::string title;  // the game's name
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    // Draw into an offscreen surface instead of a visible window (screenshots of headless runs).
    bool hidden = false;
    // Shrink a window larger than the display's usable area, keeping its shape. Off where the
    // exact size matters more than fitting (tests that read pixels back).
    bool fitToDisplay = true;
};

class GameWindow {
public:
    virtual ~GameWindow() = default;
    // Window and input events since the last frame. False once the player has closed the window.
    virtual bool PumpEvents() = 0;
    // Shows the frame drawn during Engine::Frame.
    virtual void Present() = 0;
    // Draws the current scene once without showing it and waits until it is drawn, so that
    // the drawing state it needs (the driver's shader variants) exists before the first frame.
    virtual void Prewarm() {}
    // Writes the last presented frame as a PNG file; false with `error` set when it cannot.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
};

// Provided by engine_render; the program calls it only when it is linked with that library.
// Opens the window, installs the renderer's systems into `engine` and sets Screen's size and
// dpi. Returns nullptr with `error` set when no window can be made (the program then runs
// headless). The window must outlive the engine's systems: the program destroys it last.
std::unique_ptr<GameWindow> OpenGameWindow(Engine& engine, const GameWindowOptions& options,
                                           std::string& error);

}  // namespace engine
