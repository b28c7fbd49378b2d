#pragma once
// The props a world's look scatters beside a course, by weight, and the checks its look table
// shares with any other: the props it names exist, every look defines the same colour keys, and
// every prop colour is fixed or one of those keys.
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Dice.h"
#include "engine/render/ModelLook.h"

namespace engine {

class DataErrors;
class DataReader;

struct PropPick {
    std::string prop;
    int weight = 1;
    float minSide = 0.f;  // nearest distance from the course's centre line, world units
};

// One of `picks` by weight; nullptr when none has any.
const PropPick* PickProp(const std::vector<PropPick>& picks, Dice& dice);

// Where a look table names things, for the checks once all of it is read.
struct LookTableUses {
    std::vector<std::pair<std::string, std::string>> props;    // name, JSON pointer
    std::vector<std::pair<std::string, std::string>> colours;  // key, JSON pointer
};

// The look's optional array `key` of {prop, weight, minSide}; the props it names go in `uses`.
void ReadPropPicks(DataReader& look, std::string_view key, std::vector<PropPick>& out,
                   LookTableUses& uses);
// The look's "colors": key to "#RRGGBB".
void ReadLookColours(DataReader& look, LookPalette& out);
// `defined`: whether the table has a prop of that name; `palettes`: each look's name and
// colours; `needed`: the keys the world paints with itself.
void CheckLookTable(const std::string& file, const LookTableUses& uses,
                    const std::function<bool(const std::string&)>& defined,
                    const std::vector<std::pair<std::string, const LookPalette*>>& palettes,
                    std::initializer_list<const char*> needed, DataErrors& errors);

}  // namespace engine
