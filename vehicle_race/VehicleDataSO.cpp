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
engine::StaticReset::Entry g_reset{"VehicleDataSO", [] {
                                       g_shared.reset();
                                       g_copiedLoad = 0;
                                   }};

void ReadRow(DataReader& r, behaviourStat& row) {
    r.RequiredEnum("behaviour", "behaviour", row.behaviour);
    r.Required("moveForwardSpeed", row.moveForwardSpeed, -1000.f, 1000.f);
    r.Optional("climUpSpeed", row.climUpSpeed, -100.f, 100.f);
    r.Optional("XRotation", row.XRotation);
    row.isgravity = true;
    r.Optional("isgravity", row.isgravity);
    r.Optional("winds", row.winds);
    if (row.behaviour == behaviour::None)
        r.Error("behaviour", "a movement row must cover at least one platform bit");
}

void ReadStats(DataReader& r, Vehicle& v) {
    r.Required("colliderRadius", v.colliderRadius, 0.f, 10.f);
    r.Required("height", v.height, 0.f, 20.f);
    r.Required("raycastForward", v.raycastForward, 0.f, 50.f);
    r.Required("raycastbottom", v.raycastbottom, 0.f, 50.f);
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
    const size_t before = root.errors().errorCount();
    VehicleDataSO table;
    std::set<int> seen;
    root.Array("data", [&](DataReader& e, size_t) {
        VehicleData row;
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
        e.Object("stats", [&](DataReader& s) { ReadStats(s, row.stats); });
        // Designer notes travel with the row.
        e.Ignore("notes");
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
    if (errors.errorCount() != before) return false;
    out = std::move(table);
    return true;
}

VehicleDataSO& VehicleDataSO::Shared() {
    // A copy of the program's loaded table, taken again only when the set is loaded anew.
    const engine::ContentSet& set = engine::ContentSet::Process();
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
        g_shared = std::move(table);
        SpeedUpgradePrefs::Apply(*g_shared);
    }
    return *g_shared;
}

void VehicleDataSO::SetShared(VehicleDataSO table) {
    g_shared = std::move(table);
    g_copiedLoad = engine::ContentSet::Process().loadNumber();
}
