#pragma once
// Shows the simulated phone's ads in the game's window: banners and MRECs where the SDKs placed
// them, and the full-screen ad or consent form over everything with its countdown and controls.
// Presses on an ad go to it (sdk::sim::PhoneScreen::Click) and never reach the game. Without a
// renderer (headless runs) nothing is installed.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/OverlayPainter.h"

namespace Monetization::AdsManagement {

class AdOverlay {
public:
    // On the engine's RenderSystem, once; false when the engine has none.
    static bool Install(engine::Engine& engine);
    static bool installed();

    static void Paint(engine::OverlayPainter& painter);
    static bool Press(int pointerId, engine::Vector2 screenPos, engine::PointerPhase phase);
};

// For the program's module list, after the window is open.
void InstallAdOverlay(engine::Engine& engine);

}  // namespace Monetization::AdsManagement
