#pragma once
// Ad unit and kind of the last AdMob request of one kind, kept because AdMob's paid event
// carries only the amount. Fixed when made.
#include <string>

#include "monetization/settings/AdsEnums.h"

struct AdmobImpressionData {
    AdmobImpressionData() = default;
    AdmobImpressionData(std::string unit, AdType type) : adUnit(std::move(unit)), adType(type) {}

    std::string adUnit;
    AdType adType = AdType::Banner;
};
