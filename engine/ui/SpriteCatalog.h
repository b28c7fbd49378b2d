#pragma once
// Native sizes (and nine-slice borders) of the sprites images name. The interface keeps sprites
// as names; whoever owns the sprite table (the renderer's procedural icons, data files)
// registers their sizes here so that Image::SetNativeSize and preserveAspect can use them.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SpriteInfo {
    float width = 0, height = 0;  // pixels of the sprite at canvas scale 1
    // Nine-slice borders in the same pixels: left, bottom, right, top.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
};

class SpriteCatalog {
public:
    // A size that is not positive is refused with an error line; registering again replaces.
    static bool Register(const std::string& name, const SpriteInfo& info);
    static std::optional<SpriteInfo> Find(std::string_view name);
    static void Clear();
};

}  // namespace engine
