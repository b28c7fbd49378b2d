#pragma once
// The vehicle table: one row per form. Loaded once per process and shared; speed upgrades
// change the shared copy, which starts from the upgrades kept in the preference store
// (SpeedUpgradePrefs) and is stored with each purchase.
#include <string>
#include <vector>

#include "vehicle_race/VehicleData.h"

namespace engine {
class DataErrors;
class DataReader;
}  // namespace engine

struct VehicleDataSO {
    std::vector<VehicleData> data;

    static constexpr const char* kDefaultPath = "data/vehicles.json";

    // Reads and validates a table file; every problem goes to `errors` (file and JSON pointer).
    // On any error `out` is left unchanged and false is returned.
    static bool Load(const std::string& path, VehicleDataSO& out, engine::DataErrors& errors);
    // The same from a document already parsed (tests, tools); `file` names it in messages.
    static bool Read(engine::DataReader& root, VehicleDataSO& out);

    // The process's table: a copy of the program's loaded content (RaceContent), or, where no
    // content was loaded (unit tests of single racers), kDefaultPath read on first use, with
    // the stored speed upgrades put in. A file with errors logs them and leaves the table
    // empty: every lookup then gives all-zero rows.
    static VehicleDataSO& Shared();
    // Replaces the process's table (tests and tools that build their own).
    static void SetShared(VehicleDataSO table);
};
