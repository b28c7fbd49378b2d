#pragma once
// Whether the race builds its looks (segment parts, form models, effects): only when something
// will draw them. The program decides when it starts (a window, or a hidden surface for a
// screenshot); a headless race without a picture (the bot, the level checker, benchmarks) skips
// them: they never affect the physics or the rules. Until a run decides, looks are built, so
// scene tests see the whole race.
class RaceVisuals {
public:
    static bool Wanted();
    static void SetWanted(bool wanted);
};

inline bool RaceVisualsWanted() {
    return RaceVisuals::Wanted();
}
