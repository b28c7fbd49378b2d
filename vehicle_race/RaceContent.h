#pragma once
// Every authored table of the vehicle race, loaded and checked together: the vehicle table,
// the level table, one segment template per platform kind (data/platforms/<Kind>.json) and the
// palettes of the level looks. Besides each file's own checks it reports what only the whole
// set shows: a level naming a kind without a template or a form without a vehicle row, a
// template without an end point, a form missing from the vehicle table. Every problem names
// the file and the entry.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/DataErrors.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/PlatformLook.h"
#include "vehicle_race/VehicleDataSO.h"

struct RaceContent {
    VehicleDataSO vehicles;
    NewLevelDataSO levels;
    std::vector<GameDataManager::PlatformTemplate> platforms;
    std::map<platformVariant, PlatformLook::Palette> palettes;

    // Loads everything under `dataDir` ("data"). Loads what it can even when a part fails, so
    // one run reports every problem; returns errors.ok().
    static bool Load(const std::string& dataDir, RaceContent& out, engine::DataErrors& errors);

    // The process's content from "data" (loaded once; problems are logged once, and what
    // loaded is used).
    static const RaceContent& Get();
    static const engine::DataErrors& Problems();
    static void SetDataDir(const std::string& dir);

    static std::string TemplatePath(const std::string& dataDir, PlatformTypes kind);
};
