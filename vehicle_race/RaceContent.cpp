#include "vehicle_race/RaceContent.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/core/StaticReset.h"
#include "engine/data/DataReader.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Prefab.h"
#include "vehicle_race/RacePrefabLoaders.h"

using engine::DataErrors;
using engine::DataReader;

namespace {

std::string g_dir = "data";
std::optional<RaceContent> g_content;
DataErrors g_problems;
engine::StaticReset::Entry g_reset{"RaceContent", [] {
                                       g_dir = "data";
                                       g_content.reset();
                                       g_problems.Clear();
                                   }};

// The SimplePlatform entry of a template's root, checked without building the template.
void CheckTemplate(const engine::Prefab& prefab, PlatformTypes kind, DataErrors& errors) {
    const engine::PrefabNode& root = prefab.root();
    for (size_t i = 0; i < root.components.size(); ++i) {
        const engine::PrefabComponent& c = root.components[i];
        if (c.typeName != "SimplePlatform") continue;
        const auto& f = c.fields;
        if (!f.contains("endPoint") || f["endPoint"].is_null() ||
            (f["endPoint"].is_string() && f["endPoint"].get<std::string>().empty()))
            errors.Error(c.file, c.pointer,
                         "SimplePlatform has no endPoint: the next segment would start at the "
                         "world origin");
        if (f.contains("PlatformType")) {
            const auto* table = engine::EnumTable::Find("PlatformTypes");
            int64_t v = -1;
            if (f["PlatformType"].is_number_integer())
                v = f["PlatformType"].get<int64_t>();
            else if (f["PlatformType"].is_string() && table)
                v = table->ValueOf(f["PlatformType"].get<std::string>()).value_or(-1);
            if (v != static_cast<int64_t>(kind))
                errors.Error(c.file, c.pointer + "/PlatformType",
                             "the template of " + ToString(kind) + " says it is another kind");
        }
        return;
    }
    errors.Error(prefab.file(), "/components", "a segment template needs a SimplePlatform");
}

}  // namespace

std::string RaceContent::TemplatePath(const std::string& dataDir, PlatformTypes kind) {
    return dataDir + "/platforms/" + ToString(kind) + ".json";
}

bool RaceContent::Load(const std::string& dataDir, RaceContent& out, DataErrors& errors) {
    RegisterRacePrefabLoaders();
    const size_t before = errors.errorCount();
    RaceContent c;
    const std::string vehiclesPath = dataDir + "/vehicles.json";
    const std::string levelsPath = dataDir + "/levels.json";
    const bool vehiclesOk = VehicleDataSO::Load(vehiclesPath, c.vehicles, errors);
    const bool levelsOk = NewLevelDataSO::Load(levelsPath, c.levels, errors);

    for (int k = 0; k < kPlatformTypesCount; ++k) {
        const auto kind = static_cast<PlatformTypes>(k);
        const std::string path = TemplatePath(dataDir, kind);
        if (!std::filesystem::exists(path)) {
            errors.Error(path, "", "missing template of " + ToString(kind));
            continue;
        }
        auto prefab = engine::Prefab::Load(path, errors);
        if (!prefab) continue;
        CheckTemplate(*prefab, kind, errors);
        c.platforms.push_back({kind, prefab});
    }

    const std::string palettesPath = dataDir + "/platforms/palettes.json";
    DataReader::ReadFile(palettesPath, errors, [&](DataReader& root) {
        for (const char* name : {"city", "snow", "sand"}) {
            const auto v = static_cast<platformVariant>(
                engine::EnumTable::Find("platformVariant")->ValueOf(name).value_or(0));
            root.Object(name, [&](DataReader& p) {
                p.ForEachMember([&](const std::string& key, DataReader& value) {
                    engine::Color col;
                    if (value.Get(col)) c.palettes[v][key] = col;
                });
            });
        }
    });

    if (vehiclesOk) {
        for (int t = 0; t < kVehicleTypeCount; ++t) {
            const auto type = static_cast<VehicleType>(t);
            const bool has =
                std::any_of(c.vehicles.data.begin(), c.vehicles.data.end(),
                            [&](const VehicleData& d) { return d.vehicleType == type; });
            if (!has) errors.Error(vehiclesPath, "/data", "no row for " + ToString(type));
        }
    }
    if (levelsOk) {
        for (size_t i = 0; i < c.levels.Data.size(); ++i) {
            const levelData& l = c.levels.Data[i];
            const std::string at = "/Data/" + std::to_string(i);
            for (size_t p = 0; p < l.platforms.size(); ++p) {
                const bool has =
                    std::any_of(c.platforms.begin(), c.platforms.end(),
                                [&](const auto& t) { return t.kind == l.platforms[p]; });
                if (!has)
                    errors.Error(levelsPath, at + "/platforms/" + std::to_string(p),
                                 "no template for " + ToString(l.platforms[p]));
            }
            if (!vehiclesOk) continue;
            for (size_t v = 0; v < l.vehicles.size(); ++v) {
                const bool has = std::any_of(
                    c.vehicles.data.begin(), c.vehicles.data.end(),
                    [&](const VehicleData& d) { return d.vehicleType == l.vehicles[v]; });
                if (!has)
                    errors.Error(levelsPath, at + "/vehicles/" + std::to_string(v),
                                 "no vehicle row for " + ToString(l.vehicles[v]));
            }
        }
    }
    out = std::move(c);
    return errors.errorCount() == before;
}

const RaceContent& RaceContent::Get() {
    if (!g_content) {
        RaceContent c;
        g_problems.Clear();
        Load(g_dir, c, g_problems);
        if (!g_problems.empty()) g_problems.Log();
        PlatformLook::SetPalettes(c.palettes);
        g_content = std::move(c);
    }
    return *g_content;
}

const DataErrors& RaceContent::Problems() {
    Get();
    return g_problems;
}

void RaceContent::SetDataDir(const std::string& dir) {
    g_dir = dir;
    g_content.reset();
    VehicleDataSO::SetSharedPath(dir + "/vehicles.json");
}
