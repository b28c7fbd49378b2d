#pragma once
// Loading of the town's table with every problem reported by file and JSON pointer. The
// function form fits the engine's content set; LoadTownFile reads one file.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "meta/TownTable.h"

namespace engine {
class ContentSet;
class DataErrors;
}  // namespace engine

// Fills `out` from `doc` (left unchanged when there is any error); false on any error.
bool LoadTownTable(const nlohmann::json& doc, const std::string& file, TownTable& out,
                   engine::DataErrors& errors);
bool LoadTownFile(const std::string& path, TownTable& out, engine::DataErrors& errors);
// The templates of the dropped-in items and of each fountain's coin, from the data folder.
bool LoadTownTemplates(const std::string& dataDir, TownTable& t, engine::DataErrors& errors);

// Preference keys other parts of the game own; a pad saving under one would corrupt it.
const std::vector<std::string>& ReservedPrefKeys();
// The data's names of TownRewardKind ("Item", "Building", "Atm", "CashBag").
void RegisterTownEnums();

// The town's table in a content set (engine/data/ContentSet), as the race registers its own.
struct TownContent {
    static constexpr const char* kTable = "town.layout";
    static constexpr const char* kFile = "meta/town.json";
    static constexpr const char* kCashPotFile = "meta/cash_pot.json";
    static constexpr const char* kHoverPadFile = "meta/hover_pad.json";
    static constexpr const char* kCoinFile = "meta/coin.json";

    static void Register(engine::ContentSet& set);
    // The table of the program's set; std::logic_error when it is not loaded.
    static const TownTable& Get();
    static const TownTable* Find();
    // Registers the table in the program's set, loads the set from `dataDir` and logs every
    // problem: for tools and tests that build the town without the program's start-up.
    static bool LoadProcessContent(const std::string& dataDir);
};
