#pragma once
// The species' upgrade levels kept in the preference store ("DinoLevel_<Species>", 1 when
// absent, at most DataManager's maxDinoLevels; a damaged value is clamped into that range) and
// what a level does to the player's racer: its growth (through AnimationController::SetLevel)
// and its speed bonus from the species' data.
#include <vector>

#include "dino_race/DinoEnums.h"

struct DinoStats;

class DinoUpgrades {
public:
    static int Level(DinoType type);
    static void SetLevel(DinoType type, int level);
    static int MaxLevel();  // DataManager's maxDinoLevels, 10 without one
    // Species in the levels up to the stored level position (every one after a full round).
    static std::vector<DinoType> Unlocked();
    // The factor on the player's speed table at `level`: 1 plus the species'
    // upgradeSpeedBonusPerLevel for every level it has, the first included, so a fresh form
    // makes up at its own speed for the size it still lacks against full-grown computer racers.
    static float SpeedModifier(const DinoStats& stats, int level);
};
