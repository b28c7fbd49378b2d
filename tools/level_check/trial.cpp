// race_trial <form> <kind>: times one form across one platform kind (each by name, "HeavyBike
// Road_JumpRamp", or by number), as level_check does; RACE_TRACE=1 prints the racer twice a
// second.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"
#include "tools/level_check/RaceCheck.h"
#include "vehicle_race/RaceContent.h"

namespace {

// The enumeration value named or numbered by `text`, or -1.
template <typename E>
int Parse(const std::string& text, int count) {
    for (int i = 0; i < count; ++i)
        if (ToString(static_cast<E>(i)) == text || std::to_string(i) == text) return i;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: race_trial <form> <kind>\n");
        return 2;
    }
    const int form = Parse<VehicleType>(argv[1], kVehicleTypeCount);
    const int kind = Parse<PlatformTypes>(argv[2], kPlatformTypesCount);
    if (form < 0 || kind < 0) {
        std::fprintf(stderr, "race_trial: error: %s is not a %s\n", form < 0 ? argv[1] : argv[2],
                     form < 0 ? "VehicleType" : "PlatformTypes");
        return 2;
    }
    engine::Debug::SetConsole(false);
    // The races build their scenes from the program's content set, loaded as level_check does.
    if (!RaceContent::LoadProcessContent("data")) return 1;
    const float s =
        racecheck::RunTrial(static_cast<VehicleType>(form), static_cast<PlatformTypes>(kind));
    std::printf("%.2f\n", s);
    return s < 0 ? 1 : 0;
}
