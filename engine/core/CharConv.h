#pragma once
// std::to_chars and std::from_chars for floating point (shortest text that reads back as the
// same value), also where the standard library lacks them: Emscripten's libc++ 13 has only the
// integer overloads.
// There the digits come from fmt's shortest round-trip formatting and are laid out as
// std::to_chars lays them out: plain or scientific, whichever is shorter (plain on a tie),
// or always scientific ("d.ddde+XX") when asked.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <version>

namespace engine {

// The layout on top of fmt's digits; compiled everywhere so the desktop tests hold it to
// std::to_chars.
template <class F>
std::to_chars_result FloatToCharsViaFmt(char* first, char* last, F value, bool scientific) {
    std::string text = fmt::format("{}", value);
    if (text.find_first_of("ni") != std::string::npos) {  // inf, nan: as they are
    } else {
        const bool negative = text.front() == '-';
        if (negative) text.erase(0, 1);
        int exponent = 0;
        if (const auto e = text.find('e'); e != std::string::npos) {
            exponent = std::atoi(text.c_str() + e + 1);
            text.erase(e);
        }
        const auto point = text.find('.');
        int whole = static_cast<int>(point == std::string::npos ? text.size() : point);
        if (point != std::string::npos) text.erase(point, 1);
        // digits d1 d2 ... with value 0.d1d2... * 10^(whole + exponent)
        const auto lead = text.find_first_not_of('0');
        std::string digits = lead == std::string::npos ? "0" : text.substr(lead);
        int decimal = lead == std::string::npos ? 1 : whole + exponent - static_cast<int>(lead);
        digits.erase(std::max<size_t>(1, digits.find_last_not_of('0') + 1));
        const int sciExp = decimal - 1;
        std::string sci = digits.substr(0, 1);
        if (digits.size() > 1) sci += "." + digits.substr(1);
        const int mag = std::abs(sciExp);
        sci += std::string(sciExp < 0 ? "e-" : "e+") + (mag < 10 ? "0" : "") + std::to_string(mag);
        std::string plain;
        const int n = static_cast<int>(digits.size());
        if (digits == "0") {
            plain = "0";
        } else if (decimal <= 0) {
            plain = "0." + std::string(static_cast<size_t>(-decimal), '0') + digits;
        } else if (decimal >= n) {
            // A whole number is written with its exact digits, not the shortest padded with
            // zeros (2.9051834e+10f is "29051834368"); the length is the same.
            plain = fmt::format("{:.0f}", value < 0 ? -value : value);
        } else {
            plain = digits.substr(0, static_cast<size_t>(decimal)) + "." +
                    digits.substr(static_cast<size_t>(decimal));
        }
        text = (negative ? "-" : "") + (scientific || sci.size() < plain.size() ? sci : plain);
    }
    if (text.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// Integers go straight to std::to_chars (`scientific` does not apply), so templates over
// number types can call this for all of them.
template <class F>
std::to_chars_result FloatToChars(char* first, char* last, F value, bool scientific = false) {
    if constexpr (!std::is_floating_point_v<F>) {
        return std::to_chars(first, last, value);
    } else {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
        return FloatToCharsViaFmt(first, last, value, scientific);
#else
        return scientific ? std::to_chars(first, last, value, std::chars_format::scientific)
                          : std::to_chars(first, last, value);
#endif
    }
}

// std::from_chars's grammar (no leading space or '+', no hex prefix) over strtod.
inline std::from_chars_result DoubleFromCharsViaStrtod(const char* first, const char* last,
                                                      double& value) {
    std::string text(first, last);
    const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || std::isspace(static_cast<unsigned char>(text[digits])) ||
        text[digits] == '+')
        return {first, std::errc::invalid_argument};
    // "0x10" is the number 0 followed by other text, as std::from_chars reads it.
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        text.resize(digits + 1);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc()};
}

inline std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    return DoubleFromCharsViaStrtod(first, last, value);
#else
    return std::from_chars(first, last, value);
#endif
}

}  // namespace engine
