#pragma once
// The dino race's view of its interface. The race screens implement it and publish themselves
// in `current`; the race calls them only through this seam, so it runs without an interface
// (headless, with a bot), and then does the little the screens would have done itself.
class DinoRaceInterface {
public:
    virtual ~DinoRaceInterface() = default;
    static inline DinoRaceInterface* current = nullptr;

    // The player crossed the finish; `playerRaceIndex` counts every racer before it, plus 1.
    virtual void LevelEnded(int playerRaceIndex) = 0;
    // The player's racer died (1.5 s after its death animation started).
    virtual void LevelFailed() = 0;
};
