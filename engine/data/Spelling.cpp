#include "engine/data/Spelling.h"

#include <algorithm>
#include <cctype>

namespace engine::spelling {

namespace {
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edit distance where swapping two neighbours counts as one edit ("lanse" -> "lanes").
size_t Distance(std::string_view a, std::string_view b) {
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
                Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}
}  // namespace

std::string Closest(std::string_view word, const std::vector<std::string>& candidates) {
    // Very short words are one edit away from too many others to suggest anything useful.
    if (word.size() <= 3) return {};
    const size_t limit = word.size() <= 6 ? 1 : 2;
    std::string best;
    size_t bestDistance = limit + 1;
    for (const auto& c : candidates) {
        if (c == word) continue;
        const size_t d = Distance(word, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

}  // namespace engine::spelling
