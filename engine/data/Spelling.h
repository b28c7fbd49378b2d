#pragma once
// "Did you mean" help for typos in authored names.
#include <string>
#include <string_view>
#include <vector>

namespace engine::spelling {

// The candidate closest to `word` (case-insensitive, a swap of neighbours is one edit): within
// one edit for words of 4-6 letters, two for longer ones; never for words of 3 letters or less.
std::string Closest(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace engine::spelling
