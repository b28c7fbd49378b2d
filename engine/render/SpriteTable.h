#pragma once
// The renderer's side of SpriteArt: what each sprite name draws as. Shapes are drawn exactly
// by the shader at any size; icons are rasterised from their pixel source into the atlas the
// first time they are needed (Sync does every new one at once, in name order). Unknown names
// give null; the caller draws a plain rectangle.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/SpriteArt.h"

namespace engine {

class GlyphAtlas;

class SpriteTable {
public:
    static constexpr float kIconSize = SpriteArt::kIconSize;
    static constexpr int kIconPixels = SpriteArt::kIconPixels;

    using Kind = SpriteArt::Kind;
    struct Sprite {
        Kind kind = Kind::Icon;
        float radius = 0;  // RoundedRect corner radius, canvas units; < 0: half the short side
        bool rasterised = false;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        SpriteArt::PixelSource pixels;
    };

    explicit SpriteTable(GlyphAtlas& rgbaAtlas);

    // Every name, sorted (SpriteArt::Names).
    static std::vector<std::string> Names();
    // Registers the native sizes (and slice borders) of every sprite in SpriteCatalog.
    static void RegisterCatalog();

    // Null for unknown names. Rasterises an icon on first use.
    const Sprite* Find(std::string_view name);
    // Rasterises every icon registered since the last call, in name order, so the atlas is laid
    // out the same whenever the registrations came. Cheap when nothing changed.
    void Sync();

private:
    void Rasterise(const std::string& name, Sprite& s);
    GlyphAtlas& atlas_;
    std::unordered_map<std::string, Sprite> sprites_;
    uint64_t synced_ = ~uint64_t{0};
};

}  // namespace engine
