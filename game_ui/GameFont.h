#pragma once
// The game's type: one chunky display face for titles, numbers and buttons (every bold text of
// the interface), and the plain face for small print. The display face comes from the system
// font packages (scripts/packages.txt); where it is not installed the bold plain face stands in,
// so a machine without it still shows every text.
#include <string>

class GameFont {
public:
    static constexpr const char* kDisplayFile =
        "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf";
    static constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kFallbackBoldFile =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // The display face's file, or the fallback when it cannot be read.
    static std::string DisplayFile();
};
