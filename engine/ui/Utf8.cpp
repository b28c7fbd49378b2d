/*
 * Measures, trims and filters UTF-8 text one code point at a time. One function decodes and
 * validates a sequence, and the others step by its result. The counting loops turn its 0 into a
 * step of one byte, so they still end on malformed input.
 */
#include "engine/ui/Utf8.h"

#include <cstdint>

namespace engine::utf8 {

// Needs i < s.size(), because the first byte is read before the length check.
size_t SequenceLength(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = b(i);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // The sequence length picks the smallest value it may carry: bytes C0 80 decode to 0 with n =
    // 2, below 0x80, and are refused.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

size_t Length(std::string_view s) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++count) {
        const size_t n = SequenceLength(s, i);
        i += n ? n : 1;
    }
    return count;
}

std::string Prefix(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t k = 0; k < count && i < s.size(); ++k) {
        const size_t n = SequenceLength(s, i);
        i += n ? n : 1;
    }
    return std::string(s.substr(0, i));
}

std::string Printable(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = SequenceLength(s, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const auto c = static_cast<uint8_t>(s[i]);
        // U+0080 to U+009F are control characters too, encoded as C2 80 to C2 9F.
        const bool control = (n == 1 && (c < 0x20 || c == 0x7F)) ||
                             (n == 2 && c == 0xC2 && static_cast<uint8_t>(s[i + 1]) < 0xA0);
        if (!control) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

void PopBack(std::string& s) {
    if (s.empty()) return;
    // Step back over continuation bytes to the start of the last sequence.
    size_t start = s.size() - 1;
    while (start > 0 && (static_cast<uint8_t>(s[start]) & 0xC0) == 0x80 && s.size() - start < 4)
        --start;
    // With stray bytes after a valid character the lengths differ, so a single byte goes.
    if (SequenceLength(s, start) == s.size() - start)
        s.resize(start);
    else
        s.pop_back();
}

}  // namespace engine::utf8
