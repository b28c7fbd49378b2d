#pragma once
// The species' upgrade levels kept in the preference store ("DinoLevel_<Species>", 1 when
// absent, at most DataManager's maxDinoLevels; a damaged value is clamped into that range).
#include <vector>

#include "dino_race/DinoEnums.h"

class DinoUpgrades {
public:
    static int Level(DinoType type);
    static void SetLevel(DinoType type, int level);
    static int MaxLevel();  // DataManager's maxDinoLevels, 10 without one
    // Species in the levels up to the stored level position (every one after a full round).
    static std::vector<DinoType> Unlocked();
};
