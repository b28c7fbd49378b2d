/*
 * Caches what each sprite name draws as and puts icon pixels into the shared atlas. Find copies an
 * entry from SpriteArt on first request and rasterises icons; Sync runs Find over all names when
 * SpriteArt's generation has moved on.
 */
#include "engine/render/SpriteTable.h"

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/GlyphAtlas.h"

namespace engine {

SpriteTable::SpriteTable(GlyphAtlas& atlas) : atlas_(atlas) {}

std::vector<std::string> SpriteTable::Names() {
    return SpriteArt::Names();
}

void SpriteTable::RegisterCatalog() {
    SpriteArt::RegisterCatalog();
}

// The pointer stays valid as more sprites are added, because an unordered_map does not move its
// elements when it grows.
const SpriteTable::Sprite* SpriteTable::Find(std::string_view name) {
    auto it = sprites_.find(std::string(name));
    if (it == sprites_.end()) {
        auto art = SpriteArt::Find(name);
        if (!art) return nullptr;
        Sprite s;
        s.kind = art->kind;
        s.radius = art->radius;
        // Shapes count as done from the start, as they need no atlas space.
        s.rasterised = art->kind != Kind::Icon;
        s.pixels = std::move(art->pixels);
        it = sprites_.emplace(std::string(name), std::move(s)).first;
    }
    if (!it->second.rasterised) Rasterise(it->first, it->second);
    return &it->second;
}

void SpriteTable::Sync() {
    const uint64_t generation = SpriteArt::generation();
    if (generation == synced_) return;
    synced_ = generation;
    for (const std::string& name : SpriteArt::Names()) Find(name);
}

void SpriteTable::Rasterise(const std::string& name, Sprite& s) {
    // Set before allocating, so an icon that finds no room is not tried again; it stays a rounded
    // rectangle.
    s.rasterised = true;
    const int n = kIconPixels;
    int x = 0, y = 0;
    if (!atlas_.Allocate(n, n, x, y)) {
        Debug::LogWarning("Sprites: no room for icon " + name);
        s.kind = Kind::RoundedRect;
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(n) * n * 4, 0);
    s.pixels(n, pixels.data());
    s.pixels = nullptr;
    for (int r = 0; r < n; ++r)
        std::copy_n(pixels.data() + static_cast<size_t>(r) * n * 4, n * 4,
                    atlas_.Row(y + r) + x * 4);
    atlas_.MarkDirty(y, y + n);
    // Half a texel in, so linear filtering never reads the neighbouring cell.
    const float iw = 1.f / atlas_.width(), ih = 1.f / atlas_.height();
    // For x = 0, n = 4 and an atlas 8 wide, u runs from 0.0625 to 0.4375 instead of 0 to 0.5.
    s.u0 = (x + 0.5f) * iw;
    s.u1 = (x + n - 0.5f) * iw;
    s.v0 = (y + 0.5f) * ih;
    s.v1 = (y + n - 0.5f) * ih;
}

}  // namespace engine
