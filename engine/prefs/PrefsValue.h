/*
 * Converts a preference value between an owning and a borrowing variant; the type held stays the
 * same.
 */
#pragma once
// The values of the preference store, owned and borrowed.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

using PrefsValue = std::variant<int32_t, float, std::string>;
using PrefsValueView = std::variant<int32_t, float, std::string_view>;

// A string result points into `value`, which must outlive it unchanged; never pass a temporary and
// keep the view.
inline PrefsValueView ViewOf(const PrefsValue& value) {
    return std::visit([](const auto& v) { return PrefsValueView(v); }, value);
}

inline PrefsValue Own(const PrefsValueView& value) {
    return std::visit(
        [](const auto& v) -> PrefsValue {
            using T = std::decay_t<decltype(v)>;
            // A string_view converts to std::string only explicitly, so the plain return below
            // would not compile for it.
            if constexpr (std::is_same_v<T, std::string_view>)
                return std::string(v);
            else
                return v;
        },
        value);
}

}  // namespace engine
