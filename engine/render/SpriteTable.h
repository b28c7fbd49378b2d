#pragma once
// The sprites interface images name, all drawn in code: shapes the shader draws exactly at any
// size ("rounded", "pill", "circle"...) and icons rasterised into an atlas the first time they
// are drawn ("star", "coin", "lock", "car", "boat"...). Names() lists them; the sizes go to
// SpriteCatalog so layout code (preserveAspect, SetNativeSize) knows them. Unknown names draw
// as a plain rectangle, with one warning line per name.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GlyphAtlas;

class SpriteTable {
public:
    // Size of an icon in canvas units at its native size, and of its atlas cell in pixels.
    static constexpr float kIconSize = 128.f;
    static constexpr int kIconPixels = 96;

    enum class Kind { Icon, RoundedRect, Ellipse };
    struct Sprite {
        Kind kind = Kind::Icon;
        float radius = 0;  // RoundedRect corner radius, canvas units; < 0: half the short side
        int icon = -1;
        bool rasterised = false;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    explicit SpriteTable(GlyphAtlas& rgbaAtlas);

    // Every name, sorted.
    static std::vector<std::string> Names();
    // Registers the native sizes (and slice borders) of every sprite in SpriteCatalog.
    static void RegisterCatalog();

    // Null for unknown names. Rasterises an icon on first use.
    const Sprite* Find(std::string_view name);

private:
    void Rasterise(Sprite& s);
    GlyphAtlas& atlas_;
    std::unordered_map<std::string, Sprite> sprites_;
};

}  // namespace engine
