// The browser build formats floats through FloatToCharsViaFmt (its standard library has no
// floating-point std::to_chars); the text must be exactly what the desktop build writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/CharConv.h"

namespace {

// Gives the reference text. Called without a format, std::to_chars picks the shortest text that
// reads back to the same value, in fixed or scientific form, whichever is shorter.
template <class F>
std::string Std(F v, bool scientific) {
    char buf[64];
    auto r = scientific ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                        : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating null, so the string has to end at r.ptr.
    return std::string(buf, r.ptr);
}

template <class F>
std::string ViaFmt(F v, bool scientific) {
    char buf[64];
    auto r = engine::FloatToCharsViaFmt(buf, buf + sizeof buf, v, scientific);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

template <class F>
void ExpectSame(F v) {
    for (bool scientific : {false, true}) {
        SCOPED_TRACE(std::string(scientific ? "scientific " : "plain ") + Std(v, true));
        EXPECT_EQ(ViaFmt(v, scientific), Std(v, scientific));
    }
}

TEST(FloatToChars, MatchesStdToCharsOnEdgeValues) {
    const double cases[] = {0.0,    -0.0,    1.0,     -1.0,   0.1,     0.5,    1.5,     10.0,
                            100.0,  1234.5,  1e5,     1e6,    1e15,    1e16,   1e21,    1e22,
                            123e20, 0.001,   0.0001,  1e-5,   1.5e-7,  2.5e-10, 1e-300, 5e-324,
                            1e308,  3.14159, 1e+30,   0.6,    1024.0,  65536.0, 999999.0,
                            0.30000000000000004, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min()};
    for (double d : cases) {
        ExpectSame(d);
        // The narrowed value goes through the float instantiation, whose shortest text is its own:
        // 0.1f gives "0.1", while the same number widened to double would give
        // "0.10000000149011612".
        ExpectSame(static_cast<float>(d));
    }
}

TEST(FloatToChars, MatchesStdToCharsOnRandomBitPatterns) {
    // The fixed seed gives the same bit patterns on each run, so a mismatch can be reproduced.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        float f;
        const uint32_t fbits = static_cast<uint32_t>(bits >> 17);
        std::memcpy(&f, &fbits, sizeof f);
        // Random bits can also form infinities and NaNs; only finite values are compared.
        if (std::isfinite(d)) ExpectSame(d);
        if (std::isfinite(f)) ExpectSame(f);
        // One mismatch ends the loop, so a general fault does not print thousands of failures.
        if (HasFailure()) return;
    }
}

TEST(FloatToChars, ReportsAShortBuffer) {
    char buf[4];
    // The shortest text, "123.456", needs seven characters and the buffer holds four.
    auto r = engine::FloatToCharsViaFmt(buf, buf + sizeof buf, 123.456, false);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace

namespace {

TEST(DoubleFromChars, MatchesStdFromChars) {
    // Several inputs separate the two parsers: strtod by itself skips blanks, takes a plus sign
    // and reads hex, while std::from_chars rejects " 1" and "+1" and reads 0 from "0x10", stopping
    // at the x.
    const char* cases[] = {"0",    "1",     "-1",     "1.5",   "2.",    ".5",     "1e3",
                           "1e",   "1e+",   "-0",     "+1",    " 1",    "1 ",     "0x10",
                           "inf",  "-inf",  "nan",    "abc",   "",      "-",      "1e400",
                           "1e-400", "12.5s", "3.25e-2", "1.7976931348623157e308", "00012"};
    for (const char* c : cases) {
        SCOPED_TRACE(std::string("'") + c + "'");
        const char* end = c + std::strlen(c);
        double a = -7, b = -7;
        auto ra = std::from_chars(c, end, a);
        auto rb = engine::DoubleFromCharsViaStrtod(c, end, b);
        EXPECT_EQ(rb.ec, ra.ec);
        // The end position is compared for out-of-range input too: "1e400" must still be consumed
        // whole.
        if (ra.ec != std::errc::invalid_argument) {
            EXPECT_EQ(rb.ptr - c, ra.ptr - c);
        }
        if (ra.ec == std::errc()) {
            // NaN is unequal to itself, so the "nan" case needs the isnan branch.
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << a << " vs " << b;
        }
    }
}

}  // namespace
