#include "dino_race/DinoWorldLooks.h"

#include <set>

#include "engine/data/DataReader.h"

using engine::DataReader;

namespace {

void ReadPicks(DataReader& look, std::string_view key, std::vector<DinoWorldLook::Pick>& out) {
    look.OptionalArray(key, [&](DataReader& e, size_t) {
        DinoWorldLook::Pick p;
        e.Required("prop", p.prop);
        e.Optional("weight", p.weight, 1, 1000);
        e.Optional("minSide", p.minSide, 0.f, 1000.f);
        out.push_back(std::move(p));
    });
}

}  // namespace

const DinoWorldLook* DinoWorldLooks::Look(const std::string& name) const {
    if (auto it = looks.find(name); it != looks.end()) return &it->second;
    return looks.empty() ? nullptr : &looks.begin()->second;
}

bool LoadDinoWorldLooks(const nlohmann::json& doc, const std::string& file, DinoWorldLooks& out,
                        engine::DataErrors& errors) {
    const size_t before = errors.errorCount();
    DinoWorldLooks table;
    std::vector<std::pair<std::string, std::string>> propUses;    // name, pointer
    std::vector<std::pair<std::string, std::string>> colourUses;  // key, pointer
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
            l.Object("colors", [&](DataReader& c) {
                c.ForEachMember([&](const std::string& key, DataReader& v) {
                    engine::Color colour;
                    if (v.Get(colour)) look.colors[key] = colour;
                });
            });
            l.Optional("edge", look.edge);
            if (!look.edge.empty()) propUses.emplace_back(look.edge, l.pointer() + "/edge");
            ReadPicks(l, "props", look.props);
            ReadPicks(l, "landmarks", look.landmarks);
            for (const auto& p : look.props) propUses.emplace_back(p.prop, l.pointer() + "/props");
            for (const auto& p : look.landmarks)
                propUses.emplace_back(p.prop, l.pointer() + "/landmarks");
            table.looks[name] = std::move(look);
        });
    });
    root.Object("props", [&](DataReader& props) {
        props.ForEachMember([&](const std::string& name, DataReader& p) {
            DinoWorldProp prop;
            if (!engine::ModelLook::Read(p, "parts", prop.look)) return;
            if (p.Optional("plume", prop.plumeHeight, 0.f, 1000.f)) prop.plume = true;
            for (size_t i = 0; i < prop.look.parts.size(); ++i)
                colourUses.emplace_back(prop.look.parts[i].color,
                                        p.pointer() + "/parts/" + std::to_string(i) + "/color");
            table.props[name] = std::move(prop);
        });
    });
    root.Finish();
    if (errors.errorCount() != before) return false;
    if (table.looks.empty()) errors.Error(file, "/looks", "at least one look is needed");
    propUses.emplace_back("hill", "/props");
    for (const auto& [name, where] : propUses)
        if (!table.props.count(name))
            errors.Error(file, where, "no prop \"" + name + "\" in /props");
    // A key only some looks define would draw grey in the others, so every look has them all.
    std::set<std::string> keys;
    for (const auto& [n, look] : table.looks)
        for (const auto& [key, c] : look.colors) keys.insert(key);
    for (const auto& [n, look] : table.looks)
        for (const std::string& key : keys)
            if (!look.colors.count(key))
                errors.Error(file, "/looks/" + n + "/colors",
                             "no colour \"" + key + "\" (another look defines it)");
    for (const char* key : {"land", "river", "hill"})
        if (!keys.count(key))
            errors.Error(file, "/looks", std::string("no colour \"") + key + "\"");
    for (const auto& [key, where] : colourUses) {
        engine::Color fixed;
        if (!engine::ModelLook::ParseFixedColor(key, fixed) && !keys.count(key))
            errors.Error(file, where,
                         "a prop's colour is \"#RRGGBB\" or a key of the looks' colors, not \"" +
                             key + "\"");
    }
    if (errors.errorCount() != before) return false;
    out = std::move(table);
    return true;
}
