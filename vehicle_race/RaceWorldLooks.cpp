/*
 * Loads the table of level looks and props from one data file and finds it again in the process's
 * content set. Loading fills a local table while noting where each prop and colour name is used,
 * then checks those names once everything is read, so looks may name props that come later in the
 * file.
 */
#include "vehicle_race/RaceWorldLooks.h"

#include "engine/data/ContentSet.h"
#include "engine/data/DataReader.h"

using engine::DataReader;

// Null when no table is loaded; RaceWorld then logs a warning and leaves the course bare.
const RaceWorldLooks* RaceWorldLooks::Find() {
    return engine::ContentSet::Process().Find<RaceWorldLooks>(kTable);
}

bool LoadRaceWorldLooks(engine::ContentLoad& load, RaceWorldLooks& out) {
    const std::string path = load.File(0);
    // The error list may already hold entries, so success is judged by the count not growing: 3
    // before and 3 after still passes.
    const size_t before = load.errors().errorCount();
    // Must come before the reading, since the platformVariant table is dereferenced below without
    // a null check.
    RegisterRaceEnums();
    RaceWorldLooks table;
    // Where each name was used, for the checks once everything is read.
    engine::LookTableUses uses;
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
                    // Skips only this look; the recorded error fails the load at the end, after
                    // the other looks have been read too.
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
                engine::ReadLookColours(l, look.colors);
                l.Optional("edge", look.edge);
                // An empty edge means no row along the course, so there is no name to check.
                if (!look.edge.empty()) uses.props.emplace_back(look.edge, l.pointer() + "/edge");
                engine::ReadPropPicks(l, "props", look.props, uses);
                engine::ReadPropPicks(l, "waterProps", look.waterProps, uses);
                table.looks[static_cast<platformVariant>(*value)] = std::move(look);
            });
        });
        root.Object("props", [&](DataReader& props) {
            props.ForEachMember([&](const std::string& name, DataReader& p) {
                engine::ModelLook look;
                if (!engine::ModelLook::Read(p, "parts", look)) return;
                // Noted before the move below, which takes the parts out of look.
                for (size_t i = 0; i < look.parts.size(); ++i)
                    uses.colours.emplace_back(look.parts[i].color,
                                            p.pointer() + "/parts/" + std::to_string(i) + "/color");
                table.props[name] = std::move(look);
            });
        });
    });
    if (!read) return false;
    // Reports every variant that lacks a look in one pass instead of stopping at the first.
    for (const char* name : {"city", "snow", "sand"}) {
        const auto v = engine::EnumTable::Find("platformVariant")->ValueOf(name);
        if (v && !table.looks.count(static_cast<platformVariant>(*v)))
            load.errors().Error(path, "/looks", std::string("no look for ") + name);
    }
    // RaceWorld places "hill" by name from code, so no look has to mention it and its use is added
    // by hand.
    uses.props.emplace_back("hill", "/props");
    std::vector<std::pair<std::string, const engine::LookPalette*>> palettes;
    // These pointers reach into table.looks, so the check has to run before table is moved into
    // out.
    for (const auto& [v, look] : table.looks) palettes.emplace_back(ToString(v), &look.colors);
    engine::CheckLookTable(
        path, uses, [&](const std::string& name) { return table.props.count(name) > 0; },
        palettes, {"bank", "hill"}, load.errors());
    // On failure out keeps what it held, because everything was read into the local table.
    if (load.errors().errorCount() != before) return false;
    out = std::move(table);
    return true;
}
