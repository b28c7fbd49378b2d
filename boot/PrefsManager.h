#pragma once
// Typed accessors over the preference keys that several parts of the game share. Every call
// goes to the store; nothing is cached, so a direct write of the same key is seen at once.

class PrefsManager {
public:
    // "LevelIndex": index of the next race in the level table (wraps to 0 after the last).
    static int LevelIndex();
    static void SetLevelIndex(int value);
    // "VehicleIndex": rewarded vehicles unlocked so far, also the next one offered.
    static int VehicleIndex();
    static void SetVehicleIndex(int value);
    // "VehiclePercentage": share of the way still to go to the next rewarded vehicle
    // (1 = no progress, 0 = complete).
    static float VehiclePercentage();
    static void SetVehiclePercentage(float value);
    // "UserCash": the player's cash, shared by the race and the town.
    static int UserCash();
    static void SetUserCash(int value);

    static constexpr const char* kLevelIndexKey = "LevelIndex";
    static constexpr const char* kVehicleIndexKey = "VehicleIndex";
    static constexpr const char* kVehiclePercentageKey = "VehiclePercentage";
    static constexpr const char* kUserCashKey = "UserCash";
};
