#pragma once
// One authored level of the dino race.
#include <string>
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Math.h"

struct LevelDataSO {
    std::string name;  // for messages and the level checker
    // The species offered; the first is every racer's starting form and the first button.
    std::vector<DinoType> dinoTypes;
    DinoType progressingDino = DinoType::Struthiomimus;
    // x: the unlock fill shown, percent; y: the unlock value (100 or more: unlocked).
    engine::Vector2 progressionPercentage{};
    // The segments in course order, without Start and End.
    std::vector<PlatformType> platformTypes;
    // The world drawn round the course (a look of dino/world.json); "" for the first look.
    std::string look;

    bool HaveDino(DinoType type) const;
    // Authoring aid: every kind from ShortRoad to UpwardSlop, in order.
    void AddAllTypesSequentially();
};
