/*
 * Searches a level's species list and refills its segment list by counting through PlatformType,
 * so the values between the two bounds must stay contiguous.
 */
#include "dino_race/LevelDataSO.h"

#include <algorithm>

bool LevelDataSO::HaveDino(DinoType type) const {
    return std::find(dinoTypes.begin(), dinoTypes.end(), type) != dinoTypes.end();
}

void LevelDataSO::AddAllTypesSequentially() {
    platformTypes.clear();
    for (int i = static_cast<int>(PlatformType::ShortRoad);
         i <= static_cast<int>(PlatformType::UpwardSlop); ++i)
        platformTypes.push_back(static_cast<PlatformType>(i));
}
