#pragma once
// Characters of names as the analytics services count and classify them: UTF-8 code points,
// and the letters of the common scripts (the services accept non-English letters in names).
#include <string>
#include <string_view>

namespace sdk::text {

// The code points of `s`; each byte that does not start a valid sequence becomes U+FFFD.
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);

// Letters of the Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic, Devanagari, Thai, kana,
// CJK and Hangul blocks (not digits, marks, punctuation or symbols).
bool IsLetter(char32_t c);
bool IsDigit(char32_t c);  // 0-9
// Combining marks (accents, the vowel signs of Indic and Thai scripts): part of a word after a
// letter, never its start.
bool IsMark(char32_t c);

}  // namespace sdk::text
