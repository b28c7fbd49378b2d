#pragma once
// Whether the race builds its looks (segment parts, form models, effects): only when something
// will draw them, i.e. a windowed run or a headless run that takes a screenshot. A headless
// race without a picture (the bot, the level checker, benchmarks) skips them: they never
// affect the physics or the rules.
#include "engine/platform/LaunchOptions.h"

inline bool RaceVisualsWanted() {
    const engine::LaunchOptions& o = engine::LaunchOptions::Current();
    return !o.headless || !o.screenshot.empty();
}
