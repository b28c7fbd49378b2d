/*
 * Turns the JSON vehicle table into rows and keeps one process-wide copy of it. Reading fills a
 * local table and gathers every problem in the error list; the table is handed over only if the
 * error count did not rise, so callers never see half a table. Shared() fills the copy from the
 * loaded content or else from the default file, and puts the stored speed upgrades in after
 * either. It returns a reference, so changes made through it last until the copy is replaced.
 */
#include "vehicle_race/VehicleDataSO.h"

#include <optional>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/data/DataErrors.h"
#include "engine/data/ContentSet.h"
#include "engine/data/DataReader.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/SpeedUpgradePrefs.h"

using engine::DataErrors;
using engine::DataReader;

namespace {

std::optional<VehicleDataSO> g_shared;
uint64_t g_copiedLoad = 0;  // the content load g_shared was copied from (0: none)
// Both are cleared together: if the old load number stayed, Shared() would take the content for
// already copied and read the default file instead.
engine::StaticReset::Entry g_reset{"VehicleDataSO", [] {
                                       g_shared.reset();
                                       g_copiedLoad = 0;
                                   }};

// A speed of 0 keeps a form still on such platforms, as authored; a negative one would drive
// it back towards the start.
void ReadSpeed(DataReader& r, const char* key, float& out, float max, bool required) {
    float v = 0.f;
    // With no value read, `out` keeps the default it came with.
    if (!(required ? r.Required(key, v) : r.Optional(key, v))) return;
    if (v < 0.f)
        r.Error(key, "a speed cannot be negative (0 keeps the form still)");
    else if (v > max)
        r.Error(key, "a speed of " + r.Field(key).value().dump() + " is beyond the " +
                         std::to_string(static_cast<int>(max)) + " a form may have");
    else
        out = v;
}

// A size the racer's capsule and rays are built from: at 0 a racer falls through the course or
// never sees the platform ahead, and the race does not end.
void ReadSize(DataReader& r, const char* key, float& out, float max, const char* what) {
    float v = 0.f;
    if (!r.Required(key, v)) return;
    if (v <= 0.f)
        r.Error(key, std::string(what) + " must be more than 0");
    else if (v > max)
        r.Error(key, std::string(what) + " of " + r.Field(key).value().dump() +
                         " is beyond the " + std::to_string(static_cast<int>(max)) +
                         " a form may have");
    else
        out = v;
}

void ReadRow(DataReader& r, behaviourStat& row) {
    r.RequiredEnum("behaviour", "behaviour", row.behaviour);
    ReadSpeed(r, "moveForwardSpeed", row.moveForwardSpeed, 1000.f, true);
    ReadSpeed(r, "climUpSpeed", row.climUpSpeed, 100.f, false);
    r.Optional("XRotation", row.XRotation);
    // Set before the optional read, so a row that does not mention gravity has it on.
    row.isgravity = true;
    r.Optional("isgravity", row.isgravity);
    r.Optional("winds", row.winds);
    // The racer takes a row with no bits as "no row found" (CheckUpdatedPlateform), so an authored
    // one could not be told from a failed lookup.
    if (row.behaviour == behaviour::None)
        r.Error("behaviour", "a movement row must cover at least one platform bit");
}

void ReadStats(DataReader& r, Vehicle& v) {
    ReadSize(r, "colliderRadius", v.colliderRadius, 10.f, "the capsule's radius");
    ReadSize(r, "height", v.height, 20.f, "the capsule's height");
    ReadSize(r, "raycastForward", v.raycastForward, 50.f, "the forward ray's length");
    ReadSize(r, "raycastbottom", v.raycastbottom, 50.f, "the downward ray's length");
    r.Optional("AnimationTreeNumber", v.AnimationTreeNumber);
    r.Optional("upgradeFactor", v.upgradeFactor, 0.f, 100.f);
    r.Optional("CamYRotation", v.CamYRotation, -360.f, 360.f);
    r.Optional("speedLevel", v.speedLevel, 0, 1000);
    r.Optional("amount", v.amount, 0, 100000000);
    r.Optional("yAxis", v.yAxis);
    r.Optional("zAxis", v.zAxis);
    r.Optional("XRotation", v.XRotation);
    r.Optional("enableStickman", v.enableStickman);
    r.Optional("raycastOfset", v.raycastOfset);
    r.Optional("colliderCenter", v.colliderCenter);
    r.Optional("forwardRaycastOfset", v.forwardRaycastOfset);
    r.Optional("cameraOffset", v.cameraOffset);
}

}  // namespace

bool VehicleDataSO::Read(DataReader& root, VehicleDataSO& out) {
    RegisterRaceEnums();
    // The list may already hold problems from earlier reads, so success is judged by the
    // difference and not by a count of zero.
    const size_t before = root.errors().errorCount();
    VehicleDataSO table;
    std::set<int> seen;
    root.Array("data", [&](DataReader& e, size_t) {
        VehicleData row;
        // The type is entered in `seen` only when it was read, so a row with a bad name is not
        // also reported as a duplicate of the default form.
        if (e.RequiredEnum("vehicleType", "VehicleType", row.vehicleType) &&
            !seen.insert(static_cast<int>(row.vehicleType)).second)
            e.Error("vehicleType",
                    "second row for " + ToString(row.vehicleType) + " (lookups take the first)");
        e.RequiredEnum("bestBehaviour", "behaviour", row.bestBehaviour);
        e.Array("behaviourStats", [&](DataReader& s, size_t) {
            behaviourStat stat;
            ReadRow(s, stat);
            row.behaviourStats.push_back(stat);
        });
        // Rows are pushed even when ReadRow found errors in them, so a list of bad rows is not
        // called empty as well.
        if (e.Has("behaviourStats") && e.Field("behaviourStats").IsArray() &&
            row.behaviourStats.empty())
            e.Error("behaviourStats",
                    "a form needs at least one movement row: without one it moves nowhere");
        e.Object("stats", [&](DataReader& s) { ReadStats(s, row.stats); });
        // Designer notes travel with the row.
        e.Ignore("notes");
        // A row with errors is added too; the count check below then drops the whole table.
        table.data.push_back(std::move(row));
    });
    if (root.errors().errorCount() != before) return false;
    out = std::move(table);
    return true;
}

bool VehicleDataSO::Load(const std::string& path, VehicleDataSO& out, DataErrors& errors) {
    RegisterRaceEnums();
    const size_t before = errors.errorCount();
    VehicleDataSO table;
    if (!DataReader::ReadFile(path, errors, [&](DataReader& root) { Read(root, table); }))
        return false;
    // Read's result is not passed on by the callback, so its failure shows here as a higher count.
    if (errors.errorCount() != before) return false;
    out = std::move(table);
    return true;
}

VehicleDataSO& VehicleDataSO::Shared() {
    // A copy of the program's loaded table, taken again only when the set is loaded anew.
    const engine::ContentSet& set = engine::ContentSet::Process();
    // A new load number replaces the whole copy, so the upgrades must be applied again. Pointers
    // to rows may dangle after that; fetch rows afresh instead of keeping them.
    const auto* loaded = set.Find<VehicleDataSO>(RaceContent::kVehicles);
    if (loaded && set.loadNumber() != g_copiedLoad) {
        g_shared = *loaded;
        g_copiedLoad = set.loadNumber();
        SpeedUpgradePrefs::Apply(*g_shared);
    }
    if (!g_shared) {
        VehicleDataSO table;
        DataErrors errors;
        if (!Load(kDefaultPath, table, errors)) {
            errors.Log();
            table = {};
        }
        // An empty table is stored as well, so a file with errors is read and logged once and not
        // on each call.
        g_shared = std::move(table);
        SpeedUpgradePrefs::Apply(*g_shared);
    }
    return *g_shared;
}

void VehicleDataSO::SetShared(VehicleDataSO table) {
    g_shared = std::move(table);
    // Recording the current load number keeps Shared() from overwriting this table until content
    // is loaded anew. Stored upgrades are not applied to it.
    g_copiedLoad = engine::ContentSet::Process().loadNumber();
}
