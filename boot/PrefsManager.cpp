/*
 * Passes each read and write straight to PlayerPrefs, and each getter holds the default returned
 * while its key has not been written.
 */
#include "boot/PrefsManager.h"

#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

int PrefsManager::LevelIndex() {
    return PlayerPrefs::GetInt(kLevelIndexKey, 0);
}
void PrefsManager::SetLevelIndex(int value) {
    PlayerPrefs::SetInt(kLevelIndexKey, value);
}

int PrefsManager::VehicleIndex() {
    return PlayerPrefs::GetInt(kVehicleIndexKey, 0);
}
void PrefsManager::SetVehicleIndex(int value) {
    PlayerPrefs::SetInt(kVehicleIndexKey, value);
}

float PrefsManager::VehiclePercentage() {
    // A missing key reads as 1, meaning no progress yet, not as 0, which would mean complete.
    return PlayerPrefs::GetFloat(kVehiclePercentageKey, 1.0f);
}
void PrefsManager::SetVehiclePercentage(float value) {
    PlayerPrefs::SetFloat(kVehiclePercentageKey, value);
}

int PrefsManager::UserCash() {
    // A player without a stored amount starts with 100.
    return PlayerPrefs::GetInt(kUserCashKey, 100);
}
void PrefsManager::SetUserCash(int value) {
    PlayerPrefs::SetInt(kUserCashKey, value);
}
