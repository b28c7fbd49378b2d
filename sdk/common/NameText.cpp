/*
 * Converts between UTF-8 and code points, and classifies code points by binary search in sorted
 * range tables. Decode never fails: bad input turns into replacement characters, so callers can
 * always count and classify what comes back.
 */
#include "sdk/common/NameText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sdk::text {
namespace {

using Range = std::pair<char32_t, char32_t>;

// Sorted, inclusive.
constexpr std::array<Range, 38> kLetters = {{
    {U'A', U'Z'},         {U'a', U'z'},         {0x00AA, 0x00AA},     {0x00B5, 0x00B5},
    {0x00BA, 0x00BA},     {0x00C0, 0x00D6},     {0x00D8, 0x00F6},     {0x00F8, 0x02AF},
    {0x0370, 0x0373},     {0x0376, 0x0377},     {0x037B, 0x037D},     {0x0386, 0x0386},
    {0x0388, 0x03FF},     {0x0400, 0x0481},     {0x048A, 0x052F},     {0x0531, 0x0556},
    {0x0561, 0x0587},     {0x05D0, 0x05EA},     {0x0620, 0x064A},     {0x066E, 0x06D3},
    {0x0904, 0x0939},     {0x093D, 0x093D},     {0x0950, 0x0950},     {0x0958, 0x0961},
    {0x0E01, 0x0E30},     {0x0E32, 0x0E33},     {0x0E40, 0x0E46},     {0x1E00, 0x1FBC},
    {0x1FC2, 0x1FCC},     {0x1FD0, 0x1FDB},     {0x1FE0, 0x1FEC},     {0x1FF2, 0x1FFC},
    {0x3041, 0x3096},     {0x30A1, 0x30FA},     {0x30FC, 0x30FF},     {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},     {0xAC00, 0xD7A3},
}};

// Must stay sorted by first value, with no overlap inside the table, because In looks at one range
// only.
constexpr std::array<Range, 8> kMarks = {{
    {0x0300, 0x036F},
    {0x0483, 0x0489},
    {0x064B, 0x065F},
    {0x0900, 0x0903},
    {0x093A, 0x094F},
    {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E},
}};

// Finds the first range that starts after c and tests the one before it. For 'Z' (0x5A) that is A
// to Z, which holds it; '[' (0x5B) lands on the same range but lies past its end. A value below
// the first range has no predecessor and is refused.
template <size_t N>
bool In(const std::array<Range, N>& ranges, char32_t c) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                               [](char32_t v, const Range& r) { return v < r.first; });
    return it != ranges.begin() && c <= std::prev(it)->second;
}

}  // namespace

std::u32string Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte, or 0xF8
        // and above, gives 0.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        // The length check comes first so that the loop never reads past the end of a truncated
        // sequence.
        bool valid = n != 0 && i + n <= s.size();
        for (size_t k = 1; valid && k < n; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) valid = false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters either.
        if (valid && ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000) ||
                      (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF))
            valid = false;
        if (!valid) {
            out.push_back(0xFFFD);
            // Skips one byte, not the whole claimed length, so a valid character after a broken
            // sequence survives: E2 82 41 gives two U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += n;
    }
    return out;
}

// Does not check its input, so callers must pass valid code points. Bytes that Decode replaced
// come back as EF BF BD, not as they were.
std::string Encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsLetter(char32_t c) {
    return In(kLetters, c);
}

bool IsDigit(char32_t c) {
    // Digits of other scripts, such as U+0661, are neither digits nor letters here.
    return c >= U'0' && c <= U'9';
}

bool IsMark(char32_t c) {
    return In(kMarks, c);
}

}  // namespace sdk::text
