#pragma once
// The parameter dictionary of an analytics event: string keys to values, kept in the order
// they were added, which is the order of the log lines, the Firebase parameter array and the
// event log.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Monetization::EventsTracking {

// std::monostate is a missing value (its text is empty).
using ParamValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;

class EventParams {
public:
    using Entry = std::pair<std::string, ParamValue>;

    EventParams() = default;
    EventParams(std::initializer_list<Entry> entries);

    // A new key goes to the end; an existing key keeps its place and takes the new value.
    void Add(std::string key, ParamValue value);
    const ParamValue* Find(std::string_view key) const;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& operator[](size_t i) const { return entries_[i]; }
    bool operator==(const EventParams&) const = default;

private:
    std::vector<Entry> entries_;
};

// The value's text as the game writes it: decimal integers, the shortest text that reads back
// as the same float or double ("0.25", "1E-05"), "True"/"False", the string itself.
std::string ValueText(const ParamValue& value);

}  // namespace Monetization::EventsTracking
