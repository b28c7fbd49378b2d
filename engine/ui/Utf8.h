#pragma once
// UTF-8 text helpers of the interface (character limits, backspace, typed input).
#include <string>
#include <string_view>

namespace engine::utf8 {

// Length in bytes of the valid sequence starting at s[i], or 0 when it is not valid UTF-8.
size_t SequenceLength(std::string_view s, size_t i);
// Number of code points; an invalid byte counts as one.
size_t Length(std::string_view s);
// The first `count` code points.
std::string Prefix(std::string_view s, size_t count);
// The valid, printable code points of s (control characters and invalid bytes dropped).
std::string Printable(std::string_view s);
// Removes the last code point (or the last byte of an invalid tail).
void PopBack(std::string& s);

}  // namespace engine::utf8
