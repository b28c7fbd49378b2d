/*
 * Keeps one process-wide table from sprite name to native size and borders. Register checks an
 * entry before storing it, Find looks it up, and a single mutex guards both along with Clear,
 * which is also handed to StaticReset.
 */
#include "engine/ui/SpriteCatalog.h"

#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {
std::mutex g_mutex;
// std::less<> lets Find search with a string_view without building a std::string.
std::map<std::string, SpriteInfo, std::less<>> g_sprites;
StaticReset::Entry g_reset{"SpriteCatalog", [] { SpriteCatalog::Clear(); }};
}  // namespace

bool SpriteCatalog::Register(const std::string& name, const SpriteInfo& info) {
    // Infinity passes the > 0 test, hence isfinite; NaN already fails the comparisons, borders
    // included.
    const bool sizeOk = info.width > 0 && info.height > 0 && std::isfinite(info.width) &&
                        std::isfinite(info.height);
    const bool bordersOk = info.borderLeft >= 0 && info.borderBottom >= 0 &&
                           info.borderRight >= 0 && info.borderTop >= 0;
    if (name.empty() || !sizeOk || !bordersOk) {
        Debug::LogError("SpriteCatalog: sprite '" + name + "' needs a name, a positive size " +
                        "and borders of 0 or more");
        return false;
    }
    std::lock_guard lock(g_mutex);
    g_sprites[name] = info;
    return true;
}

std::optional<SpriteInfo> SpriteCatalog::Find(std::string_view name) {
    std::lock_guard lock(g_mutex);
    auto it = g_sprites.find(name);
    if (it == g_sprites.end()) return std::nullopt;
    // Returned by copy, since the entry may be replaced once the lock is released.
    return it->second;
}

void SpriteCatalog::Clear() {
    std::lock_guard lock(g_mutex);
    g_sprites.clear();
}

}  // namespace engine
