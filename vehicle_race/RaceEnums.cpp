/*
 * Holds the name and number tables of the race's enums, used both to print values and, once
 * registered with EnumTable, to look them up by name. Each table is a function-local static, built
 * on first use, so it is ready whenever a caller needs it.
 */
#include "vehicle_race/RaceEnums.h"

#include <vector>

#include "engine/data/EnumTable.h"

namespace {

using Entries = std::vector<engine::EnumTable::Entry>;

const Entries& VehicleEntries() {
    // Car and car are separate entries that differ only in case, so names must keep their exact
    // spelling.
    static const Entries e = {
        {"Stickman", 0},    {"Car", 1},   {"Jeep", 2},     {"Glider", 3},      {"Boat", 4},
        {"ZombieTruck", 5}, {"Cycle", 6}, {"Tank", 7},     {"Quad", 8},        {"HeavyBike", 9},
        {"Airplane", 10},   {"car", 11},  {"SnowVan", 12}, {"HoverBoard", 13}, {"Train", 14},
    };
    return e;
}
const Entries& BehaviourEntries() {
    // Each value is a single bit, which lets one number hold several behaviours.
    static const Entries e = {
        {"Road", 2},           {"Glide", 4}, {"Float", 8},  {"Stairs", 16}, {"LadderBridge", 32},
        {"StoneClimbing", 64}, {"Fly", 128}, {"Snow", 256}, {"Mud", 512},   {"Rails", 1024},
    };
    return e;
}
const Entries& PlatformEntries() {
    // These names also form the template file names, so a change here must be matched in
    // data/platforms.
    static const Entries e = {
        {"Road_1", 0},
        {"Road_2", 1},
        {"Road_4", 2},
        {"Road_Bridge", 3},
        {"Road_Train", 4},
        {"Road_Ball_Hurdle", 5},
        {"Road_Paint_Hurdle", 6},
        {"Road_Tnt_Hurdle", 7},
        {"Water", 8},
        {"UpwardSlope", 9},
        {"DownwardSlope", 10},
        {"Stairs", 11},
        {"VerticalClimb", 12},
        {"ClimbDown", 13},
        {"StoneClimb", 14},
        {"GlideDrop", 15},
        {"SingleBridge", 16},
        {"Finish", 17},
        {"Road_JumpRamp", 18},
        {"ClimbDown_JumpRamp", 19},
        {"Road_Snow", 20},
        {"Road_Mud", 21},
        {"Rails", 22},
    };
    return e;
}
const Entries& VariantEntries() {
    static const Entries e = {{"city", 0}, {"snow", 1}, {"sand", 2}};
    return e;
}

std::string NameIn(const Entries& entries, int64_t v) {
    for (const auto& [name, value] : entries)
        if (value == v) return name;
    // A number without an entry is printed as digits, so messages still show it.
    return std::to_string(v);
}

}  // namespace

std::string ToString(VehicleType type) {
    return NameIn(VehicleEntries(), static_cast<int64_t>(type));
}
std::string ToString(PlatformTypes type) {
    return NameIn(PlatformEntries(), static_cast<int64_t>(type));
}
std::string ToString(platformVariant variant) {
    return NameIn(VariantEntries(), static_cast<int64_t>(variant));
}
// Joins the names of the set bits in table order and appends unnamed bits as one number: 10 gives
// Road|Float, and 11 gives Road|Float|1.
std::string ToString(behaviour bits) {
    const auto v = static_cast<int64_t>(bits);
    if (v == 0) return "0";
    std::string out;
    int64_t rest = v;
    for (const auto& [name, value] : BehaviourEntries()) {
        if ((v & value) == 0) continue;
        if (!out.empty()) out += '|';
        out += name;
        rest &= ~value;
    }
    if (rest != 0) out += (out.empty() ? "" : "|") + std::to_string(rest);
    return out;
}

void RegisterRaceEnums() {
    using engine::EnumTable;
    // VehicleType stands for all four tables, which are registered together, so further calls do
    // nothing.
    if (EnumTable::Find("VehicleType")) return;
    EnumTable::Register(EnumTable("VehicleType", VehicleEntries()));
    EnumTable::Register(EnumTable("behaviour", BehaviourEntries(), true));
    EnumTable::Register(EnumTable("PlatformTypes", PlatformEntries()));
    EnumTable::Register(EnumTable("platformVariant", VariantEntries()));
}
