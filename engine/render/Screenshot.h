#pragma once
// PNG files of what the window shows.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
public:
    // Reads the current draw buffer (RGBA, rows bottom to top as OpenGL gives them).
    static void ReadPixels(int width, int height, std::vector<uint8_t>& rgba);
    // Writes bottom-to-top RGBA rows as an RGB PNG (top row first); false with `error` set.
    static bool WritePng(const std::string& path, int width, int height,
                         const std::vector<uint8_t>& rgba, std::string& error);
};

}  // namespace engine
