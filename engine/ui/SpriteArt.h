#pragma once
// What the sprites images name look like. The engine knows a few generic shapes that the
// renderer draws exactly at any size ("rounded", "pill", "circle", and the general engine's
// built-in names); everything else is registered by the game: a shape with a corner radius, or
// an icon given as a pixel source that the renderer rasterises once into its atlas.
// Registering also gives the sprite its native size in SpriteCatalog. Register at start-up; a
// registration after the window opened is picked up by the renderer's next frame. Thread-safe
// (the renderer reads the table on its worker while the program starts).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SpriteArt {
public:
    // Size of an icon in canvas units at its native size, and of its raster in pixels per side.
    static constexpr float kIconSize = 128.f;
    static constexpr int kIconPixels = 96;

    enum class Kind { Icon, RoundedRect, Ellipse };
    // Writes size x size pixels into `rgba`: 4 bytes each (grey levels and coverage; the
    // image colour tints them), top row first. Called once per icon, maybe on a worker thread.
    using PixelSource = std::function<void(int size, uint8_t* rgba)>;

    struct Art {
        Kind kind = Kind::Icon;
        // RoundedRect corner radius in canvas units (also its slice border); < 0: half the
        // short side.
        float radius = 0.f;
        PixelSource pixels;  // icons only
    };

    // False, with an error line, for an empty name, a missing source, a name already taken
    // (built-in or registered; the first stays) or a shape of kind Icon.
    static bool RegisterIcon(const std::string& name, PixelSource pixels);
    static bool RegisterShape(const std::string& name, Kind kind, float radius);

    static std::optional<Art> Find(std::string_view name);
    // Every name, built-in and registered, sorted.
    static std::vector<std::string> Names();
    // Gives every sprite its native size in SpriteCatalog (registrations do so themselves; the
    // renderer calls this for the built-in shapes when it starts).
    static void RegisterCatalog();
    // Changes with every registration and with Clear, so a cache can tell it is stale.
    static uint64_t generation();
    // Drops the registrations (the built-in shapes stay). Runs with the process statics.
    static void Clear();
};

}  // namespace engine
