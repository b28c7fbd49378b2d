#pragma once
// Loading of the town's table with every problem reported by file and JSON pointer. The
// function form fits the engine's content set; LoadTownFile reads one file.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "meta/TownTable.h"

namespace engine {
class DataErrors;
}

// Fills `out` from `doc` (left unchanged when there is any error); false on any error.
bool LoadTownTable(const nlohmann::json& doc, const std::string& file, TownTable& out,
                   engine::DataErrors& errors);
bool LoadTownFile(const std::string& path, TownTable& out, engine::DataErrors& errors);

// Preference keys other parts of the game own; a pad saving under one would corrupt it.
const std::vector<std::string>& ReservedPrefKeys();
// The data's names of TownRewardKind ("Item", "Building", "Atm", "CashBag").
void RegisterTownEnums();
