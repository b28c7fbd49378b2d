#include "vehicle_race/RaceContent.h"

#include <algorithm>
#include <filesystem>

#include "engine/data/DataReader.h"
#include "engine/data/Prefab.h"
#include "vehicle_race/RaceDifficulty.h"
#include "vehicle_race/RacePrefabLoaders.h"

using engine::ContentLoad;
using engine::DataErrors;
using engine::DataReader;

namespace {

// Reference tables shared by the race's loaders.
constexpr const char* kVehicleNames = "Vehicles";
constexpr const char* kTemplateNames = "platform templates";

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

bool LoadVehicles(ContentLoad& load, VehicleDataSO& out) {
    const std::string path = load.File(0);
    if (!VehicleDataSO::Load(path, out, load.errors())) return false;
    for (int t = 0; t < kVehicleTypeCount; ++t) {
        const auto type = static_cast<VehicleType>(t);
        const bool has = std::any_of(out.data.begin(), out.data.end(),
                                     [&](const VehicleData& d) { return d.vehicleType == type; });
        if (!has) load.errors().Error(path, "/data", "no row for " + ToString(type));
    }
    for (const VehicleData& d : out.data)
        load.names().Define(kVehicleNames, ToString(d.vehicleType));
    // A missing row is reported above; the forms that have one are still checked.
    return true;
}

bool LoadLevels(ContentLoad& load, NewLevelDataSO& out) {
    const std::string path = load.File(0);
    if (!NewLevelDataSO::Load(path, out, load.errors())) return false;
    for (size_t i = 0; i < out.Data.size(); ++i) {
        const levelData& l = out.Data[i];
        const std::string at = "/Data/" + std::to_string(i);
        for (size_t p = 0; p < l.platforms.size(); ++p) {
            const std::string kind = ToString(l.platforms[p]);
            load.names().Use(kTemplateNames, kind, path, at + "/platforms/" + std::to_string(p),
                             "no template for " + kind);
        }
        for (size_t v = 0; v < l.vehicles.size(); ++v) {
            const std::string form = ToString(l.vehicles[v]);
            load.names().Use(kVehicleNames, form, path, at + "/vehicles/" + std::to_string(v),
                             "no vehicle row for " + form);
        }
    }
    return true;
}

// One file per kind, in kind order (see TemplateFiles).
bool LoadTemplates(ContentLoad& load, RaceContent::Templates& out) {
    RegisterRacePrefabLoaders();
    const size_t before = load.errors().errorCount();
    for (int k = 0; k < kPlatformTypesCount; ++k) {
        const auto kind = static_cast<PlatformTypes>(k);
        const std::string path = load.File(static_cast<size_t>(k));
        if (!std::filesystem::exists(path)) {
            load.errors().Error(path, "", "missing template of " + ToString(kind));
            continue;
        }
        auto prefab = engine::Prefab::Load(path, load.errors());
        if (!prefab) continue;
        CheckTemplate(*prefab, kind, load.errors());
        out.push_back({kind, prefab});
        load.names().Define(kTemplateNames, ToString(kind));
    }
    return load.errors().errorCount() == before;
}

bool LoadPalettes(ContentLoad& load, RaceContent::Palettes& out) {
    const size_t before = load.errors().errorCount();
    DataReader::ReadFile(load.File(0), load.errors(), [&](DataReader& root) {
        for (const char* name : {"city", "snow", "sand"}) {
            const auto v = static_cast<platformVariant>(
                engine::EnumTable::Find("platformVariant")->ValueOf(name).value_or(0));
            root.Object(name, [&](DataReader& p) {
                p.ForEachMember([&](const std::string& key, DataReader& value) {
                    engine::Color col;
                    if (value.Get(col)) out[v][key] = col;
                });
            });
        }
    });
    return load.errors().errorCount() == before;
}

std::vector<std::string> TemplateFiles() {
    std::vector<std::string> files;
    for (int k = 0; k < kPlatformTypesCount; ++k)
        files.push_back("platforms/" + ToString(static_cast<PlatformTypes>(k)) + ".json");
    return files;
}

}  // namespace

void RaceContent::Register(engine::ContentSet& set) {
    set.Register<VehicleDataSO>(kVehicles, {"vehicles.json"}, LoadVehicles, {kVehicleNames});
    set.Register<NewLevelDataSO>(kLevels, {"levels.json"}, LoadLevels);
    set.Register<Templates>(kPlatforms, TemplateFiles(), LoadTemplates);
    set.Register<Palettes>(kPalettes, {"platforms/palettes.json"}, LoadPalettes);
    set.Register<FormLookTable>(kFormLooks, {"form_looks.json"}, LoadFormLooks);
    set.Register<RaceDifficulty>(kDifficulty, {"difficulty.json"},
                                 [](ContentLoad& load, RaceDifficulty& out) {
                                     return RaceDifficulty::Load(load.File(0), out, load.errors());
                                 });
}

RaceContent RaceContent::From(const engine::ContentSet& set) {
    return {set.Get<VehicleDataSO>(kVehicles), set.Get<NewLevelDataSO>(kLevels),
            set.Get<Templates>(kPlatforms), set.Get<Palettes>(kPalettes),
            set.Get<FormLookTable>(kFormLooks)};
}

RaceContent RaceContent::Get() {
    return From(engine::ContentSet::Process());
}

bool RaceContent::LoadProcessContent(const std::string& dataDir) {
    engine::ContentSet& set = engine::ContentSet::Process();
    if (!set.Has(kLevels)) Register(set);
    return set.LoadLogged(dataDir);
}
