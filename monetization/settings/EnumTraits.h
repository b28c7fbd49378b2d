#pragma once
// Declared members of the monetisation layer's enumerations, in ascending value order, so that
// names (event texts, authored data) and positions (per-type counters) come from one table.
//
// A specialisation provides `static constexpr std::array<std::pair<E, std::string_view>, N>
// entries` sorted by value.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Monetization {

template <class E>
struct EnumTraits;

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::entries;
};

template <DescribedEnum E>
constexpr std::size_t EnumCount() {
    return EnumTraits<E>::entries.size();
}

// The declared name, or an empty view for a value that is not a member.
template <DescribedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumTraits<E>::entries)
        if (v == value) return name;
    return {};
}

// Position of the value among the members in ascending order; -1 when it is not a member.
template <DescribedEnum E>
constexpr int EnumPosition(E value) {
    int i = 0;
    for (const auto& entry : EnumTraits<E>::entries) {
        if (entry.first == value) return i;
        ++i;
    }
    return -1;
}

template <DescribedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [v, n] : EnumTraits<E>::entries)
        if (n == name) return v;
    return std::nullopt;
}

template <DescribedEnum E>
constexpr std::optional<E> EnumFromValue(long long raw) {
    for (const auto& entry : EnumTraits<E>::entries)
        if (static_cast<long long>(entry.first) == raw) return entry.first;
    return std::nullopt;
}

}  // namespace Monetization
