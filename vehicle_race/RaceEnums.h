#pragma once
// Enumerations of the vehicle race. The numeric values are fixed: level and vehicle data store
// them, and may also write the names (RegisterRaceEnums makes the data loader accept both).
#include <cstdint>
#include <string>

// A racer's form.
enum class VehicleType : int32_t {
    Stickman = 0,
    Car = 1,
    Jeep = 2,
    Glider = 3,
    Boat = 4,
    ZombieTruck = 5,
    Cycle = 6,
    Tank = 7,
    Quad = 8,
    HeavyBike = 9,
    Airplane = 10,
    car = 11,  // a second, distinct car form
    SnowVan = 12,
    HoverBoard = 13,
    Train = 14,
};
inline constexpr int kVehicleTypeCount = 15;

// Platform kinds a form can move on, as a bit set (no member has the value 1).
enum class behaviour : int32_t {
    None = 0,
    Road = 2,
    Glide = 4,
    Float = 8,
    Stairs = 16,
    LadderBridge = 32,
    StoneClimbing = 64,
    Fly = 128,
    Snow = 256,
    Mud = 512,
    Rails = 1024,
};
constexpr behaviour operator|(behaviour a, behaviour b) {
    return static_cast<behaviour>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr behaviour operator&(behaviour a, behaviour b) {
    return static_cast<behaviour>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// Every bit of `need` is in `have`.
constexpr bool ContainsAll(behaviour have, behaviour need) {
    return (static_cast<int32_t>(have) & static_cast<int32_t>(need)) == static_cast<int32_t>(need);
}
constexpr bool HasAny(behaviour have, behaviour bits) {
    return (static_cast<int32_t>(have) & static_cast<int32_t>(bits)) != 0;
}
inline constexpr int32_t kBehaviourAllBits = 2046;

// Animation moments of a form.
enum class Animation : int32_t {
    ClimbUp = 0,
    ClimbComplete = 1,
    TransitionIn = 2,
    TransitionOut = 3
};

// Kind of a course segment; one template per kind.
enum class PlatformTypes : int32_t {
    Road_1 = 0,
    Road_2 = 1,
    Road_4 = 2,
    Road_Bridge = 3,
    Road_Train = 4,
    Road_Ball_Hurdle = 5,
    Road_Paint_Hurdle = 6,
    Road_Tnt_Hurdle = 7,
    Water = 8,
    UpwardSlope = 9,
    DownwardSlope = 10,
    Stairs = 11,
    VerticalClimb = 12,
    ClimbDown = 13,
    StoneClimb = 14,
    GlideDrop = 15,
    SingleBridge = 16,
    Finish = 17,
    Road_JumpRamp = 18,
    ClimbDown_JumpRamp = 19,
    Road_Snow = 20,
    Road_Mud = 21,
    Rails = 22,
};
inline constexpr int kPlatformTypesCount = 23;

// The look of a level, passed to every segment.
enum class platformVariant : int32_t { city = 0, snow = 1, sand = 2 };

// Names as the data and the log lines write them.
std::string ToString(VehicleType type);
std::string ToString(PlatformTypes type);
std::string ToString(platformVariant variant);
// "Road|Snow"; "0" for no bit.
std::string ToString(behaviour bits);

// Registers "VehicleType", "behaviour" (flags), "PlatformTypes" and "platformVariant" with the
// data loader. Idempotent.
void RegisterRaceEnums();
