/*
 * Holds the names and numbers of the dino enumerations as tables and uses them both ways: ToString
 * looks a number up to get its name, and RegisterDinoEnums gives the same lists to the data
 * loader. Lists needed for both live in functions; the ones only the loader needs are written
 * inline at registration. The numbers are typed by hand and must match DinoEnums.h, as nothing
 * here compares the two.
 */
#include "dino_race/DinoEnums.h"

#include <vector>

#include "engine/data/EnumTable.h"

using engine::EnumTable;

namespace {

const std::vector<EnumTable::Entry>& DinoEntries() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and no start-up order between source files matters.
    static const std::vector<EnumTable::Entry> e = {{"Struthiomimus", 0}, {"Elasmosaurus", 1},
                                                    {"Styracosaurus", 2}, {"Tupuxuara", 3},
                                                    {"Ankylosaurus", 4},  {"Lystrosaurus", 5}};
    return e;
}
const std::vector<EnumTable::Entry>& BehaviourEntries() {
    // The None row lets data spell out zero; ToString skips it. A new behaviour needs a single
    // unused bit here, and kBehavioursAllBits, the sum of these values (2039), has to grow with
    // it.
    static const std::vector<EnumTable::Entry> e = {
        {"None", 0},           {"Road", 1},   {"UpwardSlope", 2}, {"DownwardSlope", 4},
        {"VerticalClimb", 16}, {"Water", 32}, {"Mud", 64},        {"Rock", 128},
        {"Timber", 256},       {"Jump", 512}, {"LandSlide", 1024}};
    return e;
}
const std::vector<EnumTable::Entry>& PlatformEntries() {
    static const std::vector<EnumTable::Entry> e = {
        {"Start", 0},  {"ShortRoad", 1},     {"MediumRoad", 2},    {"LongRoad", 3},
        {"Water1", 4}, {"Water2", 5},        {"Rock", 6},          {"Timber", 7},
        {"Wall", 8},   {"GliderDrop", 9},    {"JumpDrop", 10},     {"Mud1", 11},
        {"Mud2", 12},  {"LandSliding1", 13}, {"LandSliding2", 14}, {"UpwardSlop", 15},
        {"End", 16}};
    return e;
}
const std::vector<EnumTable::Entry>& AnimEntries() {
    static const std::vector<EnumTable::Entry> e = {
        {"Idle", 0},       {"Attack", 1}, {"GetHit1", 2}, {"Jump", 3},        {"Roll", 4},
        {"TailAttack", 5}, {"Death", 6},  {"GetHit3", 7}, {"JumpForward", 8}, {"Prancing", 9},
        {"Swim", 10},      {"Eat", 11},   {"Walk", 12},   {"Prancing3", 13},  {"LookAround", 14},
        {"Run", 15},       {"Lay", 16},   {"Fly", 17},    {"Glide", 18}};
    return e;
}

std::string NameIn(const std::vector<EnumTable::Entry>& entries, int64_t v) {
    for (const auto& [name, value] : entries)
        if (value == v) return name;
    // A number without a row comes back as decimal text, so 42 yields "42" rather than an empty
    // name.
    return std::to_string(v);
}

}  // namespace

std::string ToString(DinoType t) {
    return NameIn(DinoEntries(), static_cast<int64_t>(t));
}
std::string ToString(PlatformType t) {
    return NameIn(PlatformEntries(), static_cast<int64_t>(t));
}
std::string ToString(DinoAnimType t) {
    return NameIn(AnimEntries(), static_cast<int64_t>(t));
}

std::string ToString(Behaviours b) {
    const auto v = static_cast<int64_t>(b);
    // Zero has no bits for the loop to find and would otherwise print as an empty string.
    if (v == 0) return "None";
    std::string out;
    for (const auto& [name, bit] : BehaviourEntries()) {
        // Names come out in table order: 65 gives "Road|Mud". Bits without a row are dropped, so 9
        // prints just "Road".
        if (bit == 0 || (v & bit) == 0) continue;
        if (!out.empty()) out += '|';
        out += name;
    }
    return out;
}

void RegisterDinoEnums() {
    // ForceMode has its own test because it may already be registered while the dino enums are
    // not.
    if (!EnumTable::Find("ForceMode"))
        EnumTable::Register(
            EnumTable("ForceMode",
                      {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}}));
    // DinoType stands for the whole group: once it is found, nothing below runs, so new dino
    // tables belong after this line.
    if (EnumTable::Find("DinoType")) return;
    EnumTable::Register(EnumTable("DinoType", DinoEntries()));
    EnumTable::Register(EnumTable("Behaviours", BehaviourEntries(), true));
    EnumTable::Register(EnumTable("PlatformType", PlatformEntries()));
    EnumTable::Register(EnumTable("LevelShuffleType", {{"Random", 0}, {"Sequenced", 1}}));
    EnumTable::Register(EnumTable("DinoAnimType", AnimEntries()));
    EnumTable::Register(EnumTable("DinoEyeballType", {{"Simple", 0},
                                                      {"Glider", 1},
                                                      {"Angry", 2},
                                                      {"Small", 3},
                                                      {"Big", 4},
                                                      {"BigDonut", 5},
                                                      {"Cross", 6}}));
    EnumTable::Register(
        EnumTable("DinoSpriteType",
                  {{"Icon", 0}, {"Silhouette", 1}, {"Progression", 2}, {"UpgradeCard", 3}}));
    EnumTable::Register(EnumTable("SoundType", {{"ShiftingSound", 0},
                                                {"TapSound", 1},
                                                {"WinSound", 2},
                                                {"RockBreak", 3},
                                                {"TimberBreak", 4},
                                                {"CashCollection", 5},
                                                {"counting", 6},
                                                {"BgMeta", 7},
                                                {"buildingUnlocked", 8},
                                                {"SkeetsGain", 9},
                                                {"RewardedBtn", 10}}));
}
