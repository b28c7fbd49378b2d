/*
 * Picks props at random by weight, reads them and the colours from a look's data, and checks a
 * look table for names that lead nowhere. ReadPropPicks notes in uses where each prop was named,
 * and CheckLookTable compares those notes with the definitions, so it has to run after all looks
 * are read. It reports each problem and carries on, rather than stopping at the first.
 */
#include "engine/render/PropPicks.h"

#include <set>

#include "engine/data/DataErrors.h"
#include "engine/data/DataReader.h"

namespace engine {

const PropPick* PickProp(const std::vector<PropPick>& picks, Dice& dice) {
    int total = 0;
    for (const auto& p : picks) total += p.weight;
    if (total <= 0) return nullptr;
    // With weights 3 and 1, a Unit of 0.8 gives roll 3: not below 3, so 3 is taken off and the
    // remaining 0 falls to the second pick.
    int roll = static_cast<int>(dice.Unit() * static_cast<float>(total));
    for (const auto& p : picks) {
        if (roll < p.weight) return &p;
        roll -= p.weight;
    }
    // Reached only if the roll comes out as large as the total.
    return &picks.back();
}

void ReadPropPicks(DataReader& look, std::string_view key, std::vector<PropPick>& out,
                   LookTableUses& uses) {
    // The list may already hold picks; only those added here are noted in uses.
    const size_t first = out.size();
    look.OptionalArray(key, [&](DataReader& e, size_t) {
        PropPick p;
        e.Required("prop", p.prop);
        e.Optional("weight", p.weight, 1, 1000);
        e.Optional("minSide", p.minSide, 0.f, 1000.f);
        out.push_back(std::move(p));
    });
    const std::string where = look.pointer() + "/" + std::string(key);
    for (size_t i = first; i < out.size(); ++i) uses.props.emplace_back(out[i].prop, where);
}

void ReadLookColours(DataReader& look, LookPalette& out) {
    look.Object("colors", [&](DataReader& c) {
        c.ForEachMember([&](const std::string& key, DataReader& v) {
            Color colour;
            // A value that does not read as a colour leaves its key as it was.
            if (v.Get(colour)) out[key] = colour;
        });
    });
}

void CheckLookTable(const std::string& file, const LookTableUses& uses,
                    const std::function<bool(const std::string&)>& defined,
                    const std::vector<std::pair<std::string, const LookPalette*>>& palettes,
                    std::initializer_list<const char*> needed, DataErrors& errors) {
    for (const auto& [name, where] : uses.props)
        if (!defined(name)) errors.Error(file, where, "no prop \"" + name + "\" in /props");
    // A key only some looks define would draw grey in the others, so every look has them all.
    std::set<std::string> keys;
    for (const auto& [n, colours] : palettes)
        for (const auto& [key, c] : *colours) keys.insert(key);
    for (const auto& [n, colours] : palettes)
        for (const std::string& key : keys)
            if (!colours->count(key))
                errors.Error(file, "/looks/" + n + "/colors",
                             "no colour \"" + key + "\" (another look defines it)");
    for (const char* key : needed)
        if (!keys.count(key))
            errors.Error(file, "/looks", std::string("no colour \"") + key + "\"");
    for (const auto& [key, where] : uses.colours) {
        Color fixed;
        if (!ModelLook::ParseFixedColor(key, fixed) && !keys.count(key))
            errors.Error(file, where,
                         "a prop's colour is \"#RRGGBB\" or a key of the looks' colors, not \"" +
                             key + "\"");
    }
}

}  // namespace engine
