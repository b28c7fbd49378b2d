#pragma once
// The species table: one tuning record per species.
#include <vector>

#include "dino_race/DinoEnums.h"
#include "dino_race/DinoStats.h"

struct DinoData {
    DinoType dinoType = DinoType::Struthiomimus;
    Behaviours bestForBehaviour = Behaviours::None;  // what the computer player picks it for
    DinoStats dinoStats;
};

struct DinoDataSO {
    std::vector<DinoData> dinoDatas;

    // The first entry of that species; an all-zero record (type 0, zero stats, empty speed
    // table) when there is none.
    DinoData GetDinoData(DinoType type) const;
};
