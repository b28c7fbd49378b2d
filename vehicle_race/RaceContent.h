#pragma once
// The authored tables of the vehicle race, registered in a content set (engine/data/ContentSet):
// the vehicle table, the level table, one segment template per platform kind
// (data/platforms/<Kind>.json), the palettes of the level looks and the forms' models
// (data/form_looks.json). Besides each file's own
// checks, the loaders declare the names they define and use, so the set reports a level naming
// a kind without a template, a form without a vehicle row or a segment colour no palette has;
// the template loader reports a template without an end point and a tag the race does not
// read, the palette loader a key one palette lacks, the vehicle loader a form missing from its
// table.
#include <map>
#include <string>
#include <vector>

#include "engine/data/ContentSet.h"
#include "vehicle_race/FormLooks.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/PlatformLook.h"
#include "vehicle_race/VehicleDataSO.h"

// A view of the race's tables inside a loaded set.
struct RaceContent {
    using Templates = std::vector<GameDataManager::PlatformTemplate>;
    using Palettes = std::map<platformVariant, PlatformLook::Palette>;

    const VehicleDataSO& vehicles;
    const NewLevelDataSO& levels;
    const Templates& platforms;
    const Palettes& palettes;
    const FormLookTable& formLooks;

    // Table names in the set.
    static constexpr const char* kVehicles = "race.vehicles";
    static constexpr const char* kLevels = "race.levels";
    static constexpr const char* kPlatforms = "race.platforms";
    static constexpr const char* kPalettes = "race.palettes";
    static constexpr const char* kFormLooks = "race.formLooks";
    static constexpr const char* kDifficulty = "race.difficulty";  // RaceDifficulty

    // Adds the race's tables to `set` (once per set: a second call is refused by the set).
    static void Register(engine::ContentSet& set);
    // The race's tables of a loaded set; std::logic_error when they are not there.
    static RaceContent From(const engine::ContentSet& set);
    // The same from the program's set (engine::ContentSet::Process()).
    static RaceContent Get();
    // Registers the race's tables in the program's set, loads it from `dataDir` and logs every
    // problem: for tools and tests that run races without the program's start-up.
    static bool LoadProcessContent(const std::string& dataDir);
};
