/*
 * Registers a loader for each race table and checks the tables against each other. A loader reads
 * its files through ContentLoad, reports problems with file and JSON pointer, and returns whether
 * its table can be used. Tables that load separately are tied together by names: one loader calls
 * Define, another calls Use and supplies the message for a name nobody defined. A level listing
 * Water, for instance, uses the name that the template loader defines. The tables must be
 * registered and loaded before From or Get can hand out a view of them.
 */
#include "vehicle_race/RaceContent.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/data/DataReader.h"
#include "engine/data/Prefab.h"
#include "engine/data/Spelling.h"
#include "engine/render/ModelLook.h"
#include "vehicle_race/RaceDifficulty.h"
#include "vehicle_race/RacePrefabLoaders.h"
#include "vehicle_race/RaceWorldLooks.h"

using engine::ContentLoad;
using engine::DataErrors;
using engine::DataReader;

namespace {

// Reference tables shared by the race's loaders.
constexpr const char* kVehicleNames = "Vehicles";
constexpr const char* kTemplateNames = "platform templates";
constexpr const char* kPaletteColours = "palette colours";

// The tags the race's code compares (racers' rays and zones, computer racers, the bot): any
// other tag on a template is a typo that silently turns a hazard or a platform into scenery.
const std::vector<std::string>& RaceTags() {
    // The comparison is exact, so a tag newly read by the race's code has to be added here too;
    // otherwise a template carrying it gets an error and the template table fails to load.
    static const std::vector<std::string> tags = {"Untagged",  "Plateform", "CarPusher",
                                                  "StairSlope", "ClimbUp",  "Ball",
                                                  "StickManPusher", "Glider", "Player"};
    return tags;
}

// Every tag and look colour of a template's tree: tags against the race's, colour keys as uses
// of the palettes' names (checked once the palettes are read).
void CheckNames(const engine::PrefabNode& node, ContentLoad& load) {
    const auto& tags = RaceTags();
    if (std::find(tags.begin(), tags.end(), node.tag) == tags.end()) {
        std::string msg = "unknown tag \"" + node.tag + "\"";
        // Closest may come back empty, in which case the message carries no suggestion.
        const std::string s = engine::spelling::Closest(node.tag, tags);
        if (!s.empty()) msg += " (did you mean \"" + s + "\"?)";
        load.errors().Error(node.file, node.pointer + "/tag",
                            msg + ": the race reads no such tag");
    }
    // Only the parts of a PlatformLook hold palette colours. Parts of another shape are passed
    // over here, and each key is tested before it is indexed because the fields are read through a
    // const reference.
    for (const engine::PrefabComponent& c : node.components) {
        if (c.typeName != "PlatformLook" || !c.fields.contains("parts") ||
            !c.fields["parts"].is_array())
            continue;
        const auto& parts = c.fields["parts"];
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i].is_object() || !parts[i].contains("color") ||
                !parts[i]["color"].is_string())
                continue;
            const std::string color = parts[i]["color"].get<std::string>();
            engine::Color fixed;
            // A colour that parses on its own needs no palette, so only the remaining strings are
            // recorded as palette keys.
            if (engine::ModelLook::ParseFixedColor(color, fixed)) continue;
            load.names().Use(kPaletteColours, color, c.file,
                             c.pointer + "/parts/" + std::to_string(i) + "/color",
                             "no colour \"" + color +
                                 "\" in the palettes (a segment's colour is \"#RRGGBB\" or a "
                                 "key of every palette in platforms/palettes.json)");
        }
    }
    // Each node carries its own file and pointer, so an error deep in the tree still names its
    // exact place.
    for (const engine::PrefabNode& child : node.children) CheckNames(child, load);
}

// The SimplePlatform entry of a template's root, checked without building the template.
void CheckTemplate(const engine::Prefab& prefab, PlatformTypes kind, DataErrors& errors) {
    const engine::PrefabNode& root = prefab.root();
    // Only the root's own components are searched. The first SimplePlatform settles the check and
    // returns; falling out of the loop means there was none, which is the error at the end.
    for (size_t i = 0; i < root.components.size(); ++i) {
        const engine::PrefabComponent& c = root.components[i];
        if (c.typeName != "SimplePlatform") continue;
        const auto& f = c.fields;
        // A missing, null or empty endPoint all count as having none.
        if (!f.contains("endPoint") || f["endPoint"].is_null() ||
            (f["endPoint"].is_string() && f["endPoint"].get<std::string>().empty()))
            errors.Error(c.file, c.pointer,
                         "SimplePlatform has no endPoint: the next segment would start at the "
                         "world origin");
        // PlatformType is optional, and may be a number or a name from the enum table. If given,
        // it must agree with the kind the file is loaded for: Water is 8, so a 9 in its template
        // is reported.
        if (f.contains("PlatformType")) {
            const auto* table = engine::EnumTable::Find("PlatformTypes");
            // Kinds count up from 0, so -1 matches none of them: an unknown name or a value of
            // another JSON type ends up reported as the wrong kind.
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

// Returns false only when the table itself fails to load. A missing form adds an error but still
// returns true.
bool LoadVehicles(ContentLoad& load, VehicleDataSO& out) {
    const std::string path = load.File(0);
    if (!VehicleDataSO::Load(path, out, load.errors())) return false;
    // Walks the enum by number, so the vehicle types must run from 0 to kVehicleTypeCount - 1
    // without gaps.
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

// Platforms and forms are recorded by their ToString text, the same text the template and vehicle
// loaders define, so both sides match. Pointers use zero-based indices: the third platform of the
// fifth level is /Data/4/platforms/2.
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
    // Success is judged by the errors added from here on, so problems already in the list do not
    // fail this table.
    const size_t before = load.errors().errorCount();
    std::set<std::string> checkedAssets;  // decorations shared by several templates
    for (int k = 0; k < kPlatformTypesCount; ++k) {
        const auto kind = static_cast<PlatformTypes>(k);
        // File k belongs to kind k only because TemplateFiles lists the paths in the same order.
        const std::string path = load.File(static_cast<size_t>(k));
        // The name stays undefined here, so levels using the kind are reported as well, unlike the
        // case below where the file exists but does not load.
        if (!std::filesystem::exists(path)) {
            load.errors().Error(path, "", "missing template of " + ToString(kind));
            continue;
        }
        auto prefab = engine::Prefab::Load(path, load.errors());
        if (!prefab) {
            // The file's own problems say why; every level using the kind need not repeat it.
            load.names().Define(kTemplateNames, ToString(kind));
            continue;
        }
        CheckTemplate(*prefab, kind, load.errors());
        CheckNames(prefab->root(), load);
        // insert().second is true only the first time a file is seen, so a typo in a shared
        // decoration is reported once and not once per template.
        for (const auto& [file, asset] : prefab->assets())
            if (checkedAssets.insert(file).second) CheckNames(asset->root(), load);
        // Kinds without a loaded prefab are left out, so an entry's position in the list need not
        // equal its kind; look entries up by the stored kind.
        out.push_back({kind, prefab});
        load.names().Define(kTemplateNames, ToString(kind));
    }
    return load.errors().errorCount() == before;
}

// Works in two passes: first it reads the colours of each variant, then it compares the key sets.
// A key is defined for the templates only if no palette present in the file lacks it.
bool LoadPalettes(ContentLoad& load, RaceContent::Palettes& out) {
    const size_t before = load.errors().errorCount();
    static constexpr const char* kVariants[] = {"city", "snow", "sand"};
    DataReader::ReadFile(load.File(0), load.errors(), [&](DataReader& root) {
        for (const char* name : kVariants) {
            // The result of Find is used directly, so the platformVariant table must be registered
            // before this loader runs.
            const auto v = static_cast<platformVariant>(
                engine::EnumTable::Find("platformVariant")->ValueOf(name).value_or(0));
            root.Object(name, [&](DataReader& p) {
                p.ForEachMember([&](const std::string& key, DataReader& value) {
                    engine::Color col;
                    // Only a value that reads as a colour is stored. A bad one leaves its key out,
                    // and the comparison below then treats this palette as lacking it.
                    if (value.Get(col)) out[v][key] = col;
                });
            });
        }
        // Any level may use any template, so a key one palette lacks draws grey in its levels.
        std::set<std::string> keys;
        // Collects the union of all keys. If city has road and grass but snow has only road, the
        // union holds both, grass is reported against snow, and only road can be defined.
        for (const auto& [variant, palette] : out)
            for (const auto& [key, colour] : palette) keys.insert(key);
        for (const std::string& key : keys) {
            bool everywhere = true;
            for (const char* name : kVariants) {
                const auto v = static_cast<platformVariant>(
                    engine::EnumTable::Find("platformVariant")->ValueOf(name).value_or(0));
                // A palette absent from the file altogether is skipped, which avoids one error per
                // key for the same cause.
                if (!root.Has(name) || out[v].count(key)) continue;
                everywhere = false;
                root.Error(name, "no colour \"" + key +
                                     "\", which another palette has (every palette needs the "
                                     "same keys)");
            }
            if (everywhere) load.names().Define(kPaletteColours, key);
        }
    });
    return load.errors().errorCount() == before;
}

// The order is a contract with LoadTemplates, which turns a file's index back into its kind: index
// 8 is platforms/Water.json. Each file name comes from the enum's text, so renaming a kind there
// changes the file looked for.
std::vector<std::string> TemplateFiles() {
    std::vector<std::string> files;
    for (int k = 0; k < kPlatformTypesCount; ++k)
        files.push_back("platforms/" + ToString(static_cast<PlatformTypes>(k)) + ".json");
    return files;
}

}  // namespace

// The position of a path in a table's file list is the index its loader passes to load.File: 0 for
// the single-file tables, the kind's number for the templates.
void RaceContent::Register(engine::ContentSet& set) {
    set.Register<VehicleDataSO>(kVehicles, {"vehicles.json"}, LoadVehicles, {kVehicleNames});
    set.Register<NewLevelDataSO>(kLevels, {"levels.json"}, LoadLevels);
    set.Register<Templates>(kPlatforms, TemplateFiles(), LoadTemplates);
    set.Register<Palettes>(kPalettes, {"platforms/palettes.json"}, LoadPalettes,
                           {kPaletteColours});
    set.Register<FormLookTable>(kFormLooks, {"form_looks.json"}, LoadFormLooks);
    set.Register<RaceWorldLooks>(RaceWorldLooks::kTable, {RaceWorldLooks::kFile},
                                 LoadRaceWorldLooks);
    set.Register<RaceDifficulty>(kDifficulty, {"difficulty.json"},
                                 [](ContentLoad& load, RaceDifficulty& out) {
                                     return RaceDifficulty::Load(load.File(0), out, load.errors());
                                 });
}

// The view holds references into the set and copies nothing, so it must not outlive the set's
// tables. Difficulty and world looks are not part of it; RaceDifficulty::Current fetches the
// former directly.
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
    // Register adds all the race's tables together, so finding the levels stands for finding the
    // rest. A repeated call skips registration and only loads again.
    if (!set.Has(kLevels)) Register(set);
    return set.LoadLogged(dataDir);
}
