/*
 * Reads the scenery table from JSON into a local copy and hands it over only when no new error was
 * recorded. While reading, it collects each prop and colour that is referred to, together with its
 * place in the document. These references are checked last, because the looks are read before the
 * props they name.
 */
#include "dino_race/DinoWorldLooks.h"

#include "engine/data/DataReader.h"

using engine::DataReader;

// The fallback is the first name in the map's sorted order, not in file order: with looks named
// snow and desert it is desert. The pointer leads into the table and lasts only as long as that
// entry.
const DinoWorldLook* DinoWorldLooks::Look(const std::string& name) const {
    if (auto it = looks.find(name); it != looks.end()) return &it->second;
    return looks.empty() ? nullptr : &looks.begin()->second;
}

bool LoadDinoWorldLooks(const nlohmann::json& doc, const std::string& file, DinoWorldLooks& out,
                        engine::DataErrors& errors) {
    // The error list may already hold entries from elsewhere, so success is judged by whether the
    // count has grown since this point.
    const size_t before = errors.errorCount();
    DinoWorldLooks table;
    engine::LookTableUses uses;
    DataReader root(doc, file, errors);
    if (!root.ExpectObject()) return false;
    std::string notes;
    root.Optional("notes", notes);
    root.Optional("bankWidth", table.bankWidth, 10.f, 1000.f);
    root.Optional("propSpacing", table.propSpacing, 1.f, 100.f);
    root.Optional("edgeSpacing", table.edgeSpacing, 0.5f, 100.f);
    root.Optional("landmarkSpacing", table.landmarkSpacing, 20.f, 2000.f);
    root.Object("looks", [&](DataReader& looks) {
        looks.ForEachMember([&](const std::string& name, DataReader& l) {
            DinoWorldLook look;
            l.Object("sky", [&](DataReader& s) {
                s.Required("top", look.skyTop);
                s.Required("horizon", look.skyHorizon);
                s.Required("bottom", look.skyBottom);
            });
            l.Required("ambientSky", look.ambientSky);
            l.Required("ambientGround", look.ambientGround);
            l.Optional("fogStart", look.fogStart, 0.f, 10000.f);
            l.Optional("fogEnd", look.fogEnd, 1.f, 10000.f);
            if (look.fogEnd <= look.fogStart) l.Error("fogEnd", "the fog must end after it starts");
            engine::ReadLookColours(l, look.colors);
            l.Optional("edge", look.edge);
            if (!look.edge.empty()) uses.props.emplace_back(look.edge, l.pointer() + "/edge");
            engine::ReadPropPicks(l, "props", look.props, uses);
            engine::ReadPropPicks(l, "landmarks", look.landmarks, uses);
            table.looks[name] = std::move(look);
        });
    });
    root.Object("props", [&](DataReader& props) {
        props.ForEachMember([&](const std::string& name, DataReader& p) {
            DinoWorldProp prop;
            if (!engine::ModelLook::Read(p, "parts", prop.look)) return;
            if (p.Optional("plume", prop.plumeHeight, 0.f, 1000.f)) prop.plume = true;
            for (size_t i = 0; i < prop.look.parts.size(); ++i)
                uses.colours.emplace_back(prop.look.parts[i].color,
                                        p.pointer() + "/parts/" + std::to_string(i) + "/color");
            table.props[name] = std::move(prop);
        });
    });
    root.Finish();
    // Stops before the cross-checks, so an entry that failed to read does not also cause
    // complaints about names that seem undefined.
    if (errors.errorCount() != before) return false;
    if (table.looks.empty()) errors.Error(file, "/looks", "at least one look is needed");
    uses.props.emplace_back("hill", "/props");
    // Holds pointers into table.looks, so the check must run before the table is moved out below.
    std::vector<std::pair<std::string, const engine::LookPalette*>> palettes;
    for (const auto& [n, look] : table.looks) palettes.emplace_back(n, &look.colors);
    engine::CheckLookTable(
        file, uses, [&](const std::string& name) { return table.props.count(name) > 0; },
        palettes, {"land", "river", "hill"}, errors);
    if (errors.errorCount() != before) return false;
    // Reached only on success; after any failure the caller's table keeps its former contents.
    out = std::move(table);
    return true;
}
