/*
 * Maps enumerator names to integers and back, and keeps a process-wide registry where DataReader
 * looks up tables given by name.
 */
#include "engine/data/EnumTable.h"

#include <map>

#include "engine/data/Spelling.h"

namespace engine {

namespace {
std::map<std::string, EnumTable, std::less<>>& Tables() {
    // Built on first call, so Register also works during static initialization of other files.
    static std::map<std::string, EnumTable, std::less<>> tables;
    return tables;
}
}  // namespace

EnumTable::EnumTable(std::string name, std::vector<Entry> entries, bool flags)
    : name_(std::move(name)), entries_(std::move(entries)), flags_(flags) {}

std::optional<int64_t> EnumTable::ValueOf(std::string_view name) const {
    for (const auto& [n, v] : entries_)
        if (n == name) return v;
    return std::nullopt;
}

// When several names share a value, the earliest entry wins.
const std::string* EnumTable::NameOf(int64_t value) const {
    for (const auto& [n, v] : entries_)
        if (v == value) return &n;
    return nullptr;
}

bool EnumTable::IsValid(int64_t value) const {
    if (!flags_) return NameOf(value) != nullptr;
    // Flags 1, 2 and 4 give 7, so 5 passes and 8 fails; 0 passes even without a name.
    int64_t all = 0;
    for (const auto& e : entries_) all |= e.second;
    return (value & ~all) == 0;
}

std::string EnumTable::Suggest(std::string_view name) const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& e : entries_) names.push_back(e.first);
    return spelling::Closest(name, names);
}

void EnumTable::Register(EnumTable table) {
    // Registering a name again overwrites the table in place, so pointers from earlier Find calls
    // see the new entries.
    std::string key = table.name_;
    Tables().insert_or_assign(std::move(key), std::move(table));
}

const EnumTable* EnumTable::Find(std::string_view name) {
    auto it = Tables().find(name);
    return it == Tables().end() ? nullptr : &it->second;
}

}  // namespace engine
