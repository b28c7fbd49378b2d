#include "engine/render/Screenshot.h"

#include "engine/render/Gl.h"

// Compiled here, private to this file, so no other library can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <string_view>

#include "engine/platform/OutputFile.h"

namespace engine {

void Screenshot::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

bool Screenshot::WritePng(const std::string& path, int width, int height,
                          const std::vector<uint8_t>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "no image";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* dst = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    // Encoded in memory, then written beside the path and renamed into place: a full disk or
    // a crash never leaves a cut-off picture where the old one was.
    std::vector<uint8_t> png;
    auto collect = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(collect, &png, width, height, 3, rgb.data(), width * 3)) {
        error = "cannot encode the picture";
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    return OutputFile::Write(path, bytes, error);
    return true;
}

}  // namespace engine
