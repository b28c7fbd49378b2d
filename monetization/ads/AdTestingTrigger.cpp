/*
 * Offers two ways into the ads test panel: Start opens it when the environment flag is set, and
 * Update counts presses in one corner of the screen. The count and the time of its first press
 * persist between frames; a press elsewhere, or one that comes too late, starts the count over.
 */
#include "monetization/ads/AdTestingTrigger.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/PointerInput.h"
#include "monetization/ads/AdTesting.h"
#include "monetization/ads/AdsManager.h"

void AdTestingTrigger::Start() {
    // Only the live ads object answers; a loader copy is on its way out.
    auto* ads = GetComponent<Monetization::AdsManagement::AdsManager>();
    if (ads && ads->isDuplicate()) return;
    if (const char* flag = std::getenv("MORPHWAY_AD_TESTING");
        flag && std::strcmp(flag, "1") == 0) {
        AdTesting* panel = AdTesting::Build();
        // Toggle would hide a panel that is already showing, hence the check.
        if (!panel->gameObject()->activeSelf()) AdTesting::Toggle();
    }
}

void AdTestingTrigger::Update() {
    if (!engine::PointerInput::GetMouseButtonDown(0)) return;
    const engine::Vector2 p = engine::PointerInput::mousePosition();
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // Here y grows upwards: on a 1000 by 2000 screen, presses count up to about x 120 and from
    // about y 1760.
    if (p.x > w * kCornerFraction || p.y < h * (1.f - kCornerFraction)) {
        _taps = 0;
        return;
    }
    const double now = engine::Time::realtimeSinceStartup();
    if (_taps == 0 || now - _firstTap > kWindowSeconds) {
        _taps = 0;
        _firstTap = now;
    }
    if (++_taps >= kTaps) {
        _taps = 0;
        AdTesting::Toggle();
    }
}
