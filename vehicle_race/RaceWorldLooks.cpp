#include "vehicle_race/RaceWorldLooks.h"

#include <set>

#include "engine/data/ContentSet.h"
#include "engine/data/DataReader.h"

using engine::DataReader;

namespace {

void ReadPicks(DataReader& look, std::string_view key, std::vector<RaceWorldLook::Pick>& out) {
    look.OptionalArray(key, [&](DataReader& e, size_t) {
        RaceWorldLook::Pick p;
        e.Required("prop", p.prop);
        e.Optional("weight", p.weight, 1, 1000);
        e.Optional("minSide", p.minSide, 0.f, 1000.f);
        out.push_back(std::move(p));
    });
}

}  // namespace

const RaceWorldLooks* RaceWorldLooks::Find() {
    return engine::ContentSet::Process().Find<RaceWorldLooks>(kTable);
}

bool LoadRaceWorldLooks(engine::ContentLoad& load, RaceWorldLooks& out) {
    const std::string path = load.File(0);
    const size_t before = load.errors().errorCount();
    RegisterRaceEnums();
    RaceWorldLooks table;
    // Where each name was used, for the checks once everything is read.
    std::vector<std::pair<std::string, std::string>> propUses;    // name, pointer
    std::vector<std::pair<std::string, std::string>> colourUses;  // key, pointer
    const bool read = DataReader::ReadFile(path, load.errors(), [&](DataReader& root) {
        std::string notes;
        root.Optional("notes", notes);
        root.Optional("bankWidth", table.bankWidth, 10.f, 1000.f);
        root.Optional("propSpacing", table.propSpacing, 1.f, 100.f);
        root.Optional("edgeSpacing", table.edgeSpacing, 1.f, 100.f);
        root.Object("looks", [&](DataReader& looks) {
            const engine::EnumTable* variants = engine::EnumTable::Find("platformVariant");
            looks.ForEachMember([&](const std::string& name, DataReader& l) {
                const auto value = variants->ValueOf(name);
                if (!value) {
                    l.Error("unknown platformVariant name \"" + name + "\"");
                    return;
                }
                RaceWorldLook look;
                l.Object("sky", [&](DataReader& s) {
                    s.Required("top", look.skyTop);
                    s.Required("horizon", look.skyHorizon);
                    s.Required("bottom", look.skyBottom);
                });
                l.Required("ambientSky", look.ambientSky);
                l.Required("ambientGround", look.ambientGround);
                l.Object("colors", [&](DataReader& c) {
                    c.ForEachMember([&](const std::string& key, DataReader& v) {
                        engine::Color colour;
                        if (v.Get(colour)) look.colors[key] = colour;
                    });
                });
                l.Optional("edge", look.edge);
                if (!look.edge.empty()) propUses.emplace_back(look.edge, l.pointer() + "/edge");
                ReadPicks(l, "props", look.props);
                ReadPicks(l, "waterProps", look.waterProps);
                for (const auto& p : look.props)
                    propUses.emplace_back(p.prop, l.pointer() + "/props");
                for (const auto& p : look.waterProps)
                    propUses.emplace_back(p.prop, l.pointer() + "/waterProps");
                table.looks[static_cast<platformVariant>(*value)] = std::move(look);
            });
        });
        root.Object("props", [&](DataReader& props) {
            props.ForEachMember([&](const std::string& name, DataReader& p) {
                engine::ModelLook look;
                if (!engine::ModelLook::Read(p, "parts", look)) return;
                for (size_t i = 0; i < look.parts.size(); ++i)
                    colourUses.emplace_back(look.parts[i].color,
                                            p.pointer() + "/parts/" + std::to_string(i) + "/color");
                table.props[name] = std::move(look);
            });
        });
    });
    if (!read) return false;
    for (const char* name : {"city", "snow", "sand"}) {
        const auto v = engine::EnumTable::Find("platformVariant")->ValueOf(name);
        if (v && !table.looks.count(static_cast<platformVariant>(*v)))
            load.errors().Error(path, "/looks", std::string("no look for ") + name);
    }
    propUses.emplace_back("hill", "/props");
    for (const auto& [name, where] : propUses)
        if (!table.props.count(name))
            load.errors().Error(path, where, "no prop \"" + name + "\" in /props");
    // A key only some looks define would draw grey in the others, so every look has them all.
    std::set<std::string> keys;
    for (const auto& [v, look] : table.looks)
        for (const auto& [key, c] : look.colors) keys.insert(key);
    for (const auto& [v, look] : table.looks)
        for (const std::string& key : keys)
            if (!look.colors.count(key))
                load.errors().Error(path, "/looks/" + ToString(v) + "/colors",
                                    "no colour \"" + key + "\" (another look defines it)");
    for (const char* key : {"bank", "hill"})
        if (!keys.count(key))
            load.errors().Error(path, "/looks", std::string("no colour \"") + key + "\"");
    for (const auto& [key, where] : colourUses) {
        engine::Color fixed;
        if (!engine::ModelLook::ParseFixedColor(key, fixed) && !keys.count(key))
            load.errors().Error(path, where,
                                "a prop's colour is \"#RRGGBB\" or a key of the looks' colors, "
                                "not \"" +
                                    key + "\"");
    }
    if (load.errors().errorCount() != before) return false;
    out = std::move(table);
    return true;
}
