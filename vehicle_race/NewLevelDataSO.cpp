/*
 * Turns the level file into a table, collecting as many problems as it can in one pass instead of
 * stopping at the first. Each entry is parsed and checked by itself, then the keys are checked
 * across the whole table. Both entry points fill a local table and move it to the caller only if
 * the error count has not risen, so a failed load leaves the caller's table intact.
 */
#include "vehicle_race/NewLevelDataSO.h"

#include <algorithm>
#include <set>

#include "engine/data/DataErrors.h"
#include "engine/data/DataReader.h"

using engine::DataErrors;
using engine::DataReader;

bool NewLevelDataSO::Read(DataReader& root, NewLevelDataSO& out) {
    RegisterRaceEnums();
    // The collector may already hold errors from elsewhere; comparing with this count makes the
    // result depend on this table alone.
    const size_t before = root.errors().errorCount();
    NewLevelDataSO table;
    std::set<int> keys;
    root.Array("Data", [&](DataReader& e, size_t index) {
        levelData level;
        e.RequiredEnum("VarianType", "platformVariant", level.VarianType);
        // A key joins the set only if it was read successfully, so a missing or out-of-range level
        // is not also reported as a duplicate.
        if (e.Required("level", level.level, 0, 100000) && !keys.insert(level.level).second)
            e.Error("level", "key " + std::to_string(level.level) + " is used twice");
        DataReader platforms = e.Field("platforms");
        // An overlong list is reported without being parsed, so the segment and Finish checks
        // below do not run for it.
        if (e.Has("platforms") && platforms.ExpectArray() && platforms.size() > kMaxSegments) {
            // Every segment is built and raced through: a course this long would take the
            // game minutes per second of racing.
            e.Error("platforms", "a level has at most " + std::to_string(kMaxSegments) +
                                     " segments; this one has " +
                                     std::to_string(platforms.size()));
        } else if (e.Has("platforms") && platforms.ExpectArray()) {
            platforms.ForEachElement([&](DataReader& p, size_t) {
                int64_t v = 0;
                // A name that cannot be read adds no segment, and the checks below see only those
                // that were understood.
                if (p.GetEnum(*engine::EnumTable::Find("PlatformTypes"), v))
                    level.platforms.push_back(static_cast<PlatformTypes>(v));
            });
            // The checks run from general to specific and report at most one problem: Road_1,
            // Finish, Road_1 passes the count and fails only on the last position.
            const auto finishes =
                std::count(level.platforms.begin(), level.platforms.end(), PlatformTypes::Finish);
            if (level.platforms.empty())
                e.Error("platforms", "a level needs at least one segment");
            else if (finishes == 0)
                e.Error("platforms", "the course has no Finish segment");
            else if (finishes > 1)
                e.Error("platforms", "the course has " + std::to_string(finishes) +
                                         " Finish segments (one is needed)");
            else if (level.platforms.back() != PlatformTypes::Finish)
                e.Error("platforms", "the Finish segment must be the last one");
        } else if (!e.Has("platforms")) {
            e.Error("missing required field \"platforms\"");
        }
        DataReader vehicles = e.Field("vehicles");
        if (e.Has("vehicles") && vehicles.ExpectArray()) {
            vehicles.ForEachElement([&](DataReader& v, size_t) {
                int64_t t = 0;
                if (v.GetEnum(*engine::EnumTable::Find("VehicleType"), t))
                    level.vehicles.push_back(static_cast<VehicleType>(t));
            });
            if (level.vehicles.empty()) e.Error("vehicles", "a level needs at least one form");
        } else if (!e.Has("vehicles")) {
            e.Error("missing required field \"vehicles\"");
        }
        e.Ignore("notes");
        (void)index;
        // Faulty entries are added too, so the key check below compares against the full number of
        // entries.
        table.Data.push_back(std::move(level));
    });
    if (root.Has("Data") && root.Field("Data").IsArray() && table.Data.empty())
        root.Error("Data", "the level list is empty: the race needs at least one level");
    // Looking for each of 0 to N - 1 is enough: N entries that cover N keys leave no room for a
    // duplicate or a larger key. Three entries keyed 0, 1 and 3 are reported as lacking 2.
    for (size_t i = 0; i < table.Data.size(); ++i)
        if (!keys.count(static_cast<int>(i)))
            root.Error("Data", "no level has the key " + std::to_string(i) +
                                   " (keys must run from 0 to " +
                                   std::to_string(table.Data.size() - 1) + ")");
    if (root.errors().errorCount() != before) return false;
    out = std::move(table);
    return true;
}

bool NewLevelDataSO::Load(const std::string& path, NewLevelDataSO& out, DataErrors& errors) {
    RegisterRaceEnums();
    const size_t before = errors.errorCount();
    NewLevelDataSO table;
    // Read's own result is not used here; its errors land in the shared collector and are caught
    // by the count below.
    if (!DataReader::ReadFile(path, errors, [&](DataReader& root) { Read(root, table); }))
        return false;
    if (errors.errorCount() != before) return false;
    out = std::move(table);
    return true;
}
