/*
 * Keeps a table of named sprite drawings, fixed built-in shapes plus icons and shapes added at run
 * time, and passes their sizes and slice borders to SpriteCatalog. Both register functions
 * validate their input and go through Add, which refuses a name already taken. One mutex guards
 * the registered map and the generation counter, which rises on each successful addition and on
 * Clear.
 */
#include "engine/ui/SpriteArt.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/SpriteCatalog.h"

namespace engine {
namespace {

struct BuiltIn {
    const char* name;
    SpriteArt::Kind kind;
    float radius;
};

// Shapes the shader draws exactly; the radius is also the slice border.
constexpr BuiltIn kBuiltIns[] = {
    {"rounded", SpriteArt::Kind::RoundedRect, 24.f},
    {"rounded_small", SpriteArt::Kind::RoundedRect, 12.f},
    {"rounded_large", SpriteArt::Kind::RoundedRect, 48.f},
    {"panel", SpriteArt::Kind::RoundedRect, 36.f},
    {"pill", SpriteArt::Kind::RoundedRect, -1.f},
    {"circle", SpriteArt::Kind::Ellipse, 0.f},
    // The names of the general engine's built-in interface sprites, so authored data using them
    // looks as intended.
    {"UISprite", SpriteArt::Kind::RoundedRect, 10.f},
    {"Background", SpriteArt::Kind::RoundedRect, 10.f},
    {"InputFieldBackground", SpriteArt::Kind::RoundedRect, 10.f},
    {"Knob", SpriteArt::Kind::Ellipse, 0.f},
};

std::mutex g_mutex;
// The transparent std::less<> lets Find search by string_view without building a string.
std::map<std::string, SpriteArt::Art, std::less<>> g_registered;
// Clear raises it too instead of resetting it, so a caller holding an older value can tell that
// the table changed.
uint64_t g_generation = 0;
StaticReset::Entry g_reset{"SpriteArt", [] { SpriteArt::Clear(); }};

const BuiltIn* FindBuiltIn(std::string_view name) {
    for (const BuiltIn& b : kBuiltIns)
        if (name == b.name) return &b;
    return nullptr;
}

SpriteInfo CatalogInfo(const SpriteArt::Art& art) {
    SpriteInfo info;
    if (art.kind == SpriteArt::Kind::Icon) {
        info.width = info.height = SpriteArt::kIconSize;
        return info;
    }
    // A radius of 0 or less counts as 32, so "pill" gets size 66 and borders of 32. The extra 2
    // keeps a strip between opposite borders; "rounded" comes to 50 and is raised to 64.
    const float r = art.radius > 0 ? art.radius : 32.f;
    info.width = info.height = std::max(2.f * r + 2.f, 64.f);
    if (art.kind == SpriteArt::Kind::RoundedRect)
        info.borderLeft = info.borderBottom = info.borderRight = info.borderTop = r;
    return info;
}

bool Add(const std::string& name, SpriteArt::Art art) {
    const SpriteInfo info = CatalogInfo(art);
    bool added = false;
    {
        std::lock_guard lock(g_mutex);
        // emplace leaves an existing entry untouched, so the first registration of a name stays.
        if (!FindBuiltIn(name)) added = g_registered.emplace(name, std::move(art)).second;
        if (added) ++g_generation;
    }
    // Logging and the catalog call come after the lock is released, so g_mutex is not held while
    // other modules run.
    if (!added) {
        Debug::LogError("SpriteArt: sprite \"" + name + "\" is already registered");
        return false;
    }
    SpriteCatalog::Register(name, info);
    return true;
}

}  // namespace

bool SpriteArt::RegisterIcon(const std::string& name, PixelSource pixels) {
    if (name.empty() || !pixels) {
        Debug::LogError("SpriteArt: icon \"" + name + "\" needs a name and a pixel source");
        return false;
    }
    return Add(name, Art{Kind::Icon, 0.f, std::move(pixels)});
}

bool SpriteArt::RegisterShape(const std::string& name, Kind kind, float radius) {
    if (name.empty() || kind == Kind::Icon) {
        Debug::LogError("SpriteArt: shape \"" + name + "\" needs a name and a shape kind");
        return false;
    }
    return Add(name, Art{kind, radius, nullptr});
}

// Built-ins are constant and need no lock. The result is a copy, so it outlives a later Clear.
std::optional<SpriteArt::Art> SpriteArt::Find(std::string_view name) {
    if (const BuiltIn* b = FindBuiltIn(name)) return Art{b->kind, b->radius, nullptr};
    std::lock_guard lock(g_mutex);
    auto it = g_registered.find(name);
    if (it == g_registered.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> SpriteArt::Names() {
    std::vector<std::string> out;
    for (const BuiltIn& b : kBuiltIns) out.emplace_back(b.name);
    {
        std::lock_guard lock(g_mutex);
        for (const auto& [name, art] : g_registered) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void SpriteArt::RegisterCatalog() {
    // Names() gives the lock back before Find takes it; holding the non-recursive mutex across
    // this loop would deadlock. A name cleared in between is skipped.
    for (const std::string& name : Names())
        if (const auto art = Find(name)) SpriteCatalog::Register(name, CatalogInfo(*art));
}

uint64_t SpriteArt::generation() {
    std::lock_guard lock(g_mutex);
    return g_generation;
}

void SpriteArt::Clear() {
    std::lock_guard lock(g_mutex);
    // Built-ins stay available, as they are not in this map.
    g_registered.clear();
    ++g_generation;
}

}  // namespace engine
