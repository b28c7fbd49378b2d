#pragma once
// Names that must exist in another table (a level naming a vehicle, a pad naming a stall).
// Loaders declare the names a table defines and the places that use one; Check reports every
// use whose name no table defines:
//   data/levels.json: /Data/0/vehicles/1: dangling reference: no Vehicles entry named "Tank2"
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/data/DataErrors.h"

namespace engine {

class NameReferences {
public:
    void Define(const std::string& table, const std::string& name);
    bool IsDefined(const std::string& table, const std::string& name) const;
    // `message` replaces the generic text for this use ("no template for Rails").
    void Use(const std::string& table, const std::string& name, std::string file,
             std::string pointer, std::string message = "");
    // The table could not be read: its uses are not checked (the table's own problems say why).
    void Unavailable(const std::string& table);
    // Adds one error per dangling use, in the order the uses were recorded.
    void Check(DataErrors& errors) const;

private:
    struct UseSite {
        std::string table, name, file, pointer, message;
    };
    std::map<std::string, std::set<std::string>> defined_;
    std::set<std::string> unavailable_;
    std::vector<UseSite> uses_;
};

}  // namespace engine
