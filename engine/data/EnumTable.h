#pragma once
// Enumerations of authored data: a fixed table of name <-> number. Data stores the number (the
// game's fixed value) and may also write the name. Flag tables accept any combination of their
// bits, written as a number, as "A|B", or as an array of names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class EnumTable {
public:
    using Entry = std::pair<std::string, int64_t>;
    EnumTable() = default;
    EnumTable(std::string name, std::vector<Entry> entries, bool flags = false);

    const std::string& name() const { return name_; }
    bool flags() const { return flags_; }
    const std::vector<Entry>& entries() const { return entries_; }

    std::optional<int64_t> ValueOf(std::string_view name) const;
    // Name of an exact value; nullptr when none.
    const std::string* NameOf(int64_t value) const;
    // A listed value, or for flag tables a combination of listed bits.
    bool IsValid(int64_t value) const;
    // Closest entry name within a small edit distance (for "did you mean"), or empty.
    std::string Suggest(std::string_view name) const;

    // Tables known by name; the game registers its enumerations once at start-up, tests may
    // register their own. Registering a name again replaces the table.
    static void Register(EnumTable table);
    static const EnumTable* Find(std::string_view name);

private:
    std::string name_;
    std::vector<Entry> entries_;
    bool flags_ = false;
};

}  // namespace engine
