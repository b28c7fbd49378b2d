/*
 * Picks the display font by probing whether its file opens.
 */
#include "game_ui/GameFont.h"

#include <fstream>

std::string GameFont::DisplayFile() {
    std::ifstream probe(kDisplayFile, std::ios::binary);
    return probe.good() ? kDisplayFile : kFallbackBoldFile;
}
