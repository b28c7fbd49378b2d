/*
 * Stores event parameters as an ordered list of unique keys and turns their values into text. The
 * constructor passes its entries through Add, so the rule for repeated keys holds from the start,
 * and Find scans the same list. ValueText picks a conversion by the type held in the variant and
 * hands floats and doubles to RoundTripText, which rearranges the digits of a scientific form.
 */
#include "monetization/events/EventParams.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/CharConv.h"

namespace Monetization::EventsTracking {

EventParams::EventParams(std::initializer_list<Entry> entries) {
    // With a repeated key, the first occurrence sets the position and the last one sets the value.
    for (const auto& e : entries) Add(e.first, e.second);
}

void EventParams::Add(std::string key, ParamValue value) {
    for (auto& e : entries_)
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(key), std::move(value));
}

// A null result means the key is absent; a key with a missing value still gives a pointer. The
// pointer goes into the vector, so adding a new key may invalidate it.
const ParamValue* EventParams::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

namespace {

// The shortest digits that read back as the same value, laid out the way the game's numbers
// are written: plain notation for exponents from -4 to below `plainLimit`, otherwise
// "d.dddE+XX".
template <class F>
std::string RoundTripText(F value, int plainLimit) {
    // These cases have no digits and exponent to take apart, so they must leave before the parsing
    // below.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buf[64];
    auto res = engine::FloatToChars(buf, buf + sizeof buf, value, true);
    std::string sci(buf, res.ptr);  // "-d.ddde+XX"
    const bool negative = sci.front() == '-';
    if (negative) sci.erase(0, 1);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, ePos);
    if (digits.size() > 1) digits.erase(1, 1);  // drop the point
    // atoi accepts the sign and the leading zero, so "e-05" gives -5.
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= plainLimit) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        const int mag = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (mag < 10) out += "0";
        out += std::to_string(mag);
        return out;
    }
    // For 0.0025 the digits are "25" and the exponent is -3, so two zeros go in: "0.0025".
    if (exponent < 0) {
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        // A whole number: 1500 has digits "15" and exponent 3, so 4 - 2 = 2 zeros follow.
        out += digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        // The point falls inside the digits: 12.5 has "125" and exponent 1, so two digits go
        // before it.
        out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<size_t>(exponent) + 1);
    }
    return out;
}

}  // namespace

std::string ValueText(const ParamValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        // Kept apart from double: 0.1f gives "0.1", but widened first it would give
        // "0.10000000149011612".
        std::string operator()(float f) const { return RoundTripText(f, 7); }
        std::string operator()(double d) const { return RoundTripText(d, 15); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace Monetization::EventsTracking
