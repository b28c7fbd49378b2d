// race_trial <form> <kind>: times one form (VehicleType number) across one platform kind
// (PlatformTypes number), as level_check does; RACE_TRACE=1 prints the racer twice a second.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "tools/level_check/RaceCheck.h"
#include "vehicle_race/RaceContent.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: race_trial <form> <kind>\n");
        return 2;
    }
    engine::Debug::SetConsole(false);
    // The races build their scenes from the program's content set, loaded as level_check does.
    if (!RaceContent::LoadProcessContent("data")) return 1;
    const float s = racecheck::RunTrial(static_cast<VehicleType>(std::atoi(argv[1])),
                                        static_cast<PlatformTypes>(std::atoi(argv[2])));
    std::printf("%.2f\n", s);
    return s < 0 ? 1 : 0;
}
