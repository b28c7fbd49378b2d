/*
 * Finds a species by linear scan and returns a copy, so callers may change the result freely.
 */
#include "dino_race/DinoDataSO.h"

DinoData DinoDataSO::GetDinoData(DinoType type) const {
    for (const DinoData& d : dinoDatas)
        if (d.dinoType == type) return d;
    DinoData zero;
    zero.dinoStats.mass = 0;
    zero.dinoStats.babyToAdultScale = {};
    zero.dinoStats.accelerationSmoothness = 0.f;
    return zero;
}
