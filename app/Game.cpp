/*
 * Supplies the version set at build time and the store's path, where a given path wins over the
 * default.
 */
#include "app/Game.h"

#include "engine/platform/LaunchOptions.h"
#include "engine/prefs/PlayerPrefs.h"

namespace app {

const char* GameVersion() {
    return MORPHWAY_VERSION;
}

std::string PrefsPath(const engine::LaunchOptions& options) {
    return options.prefsPath.empty() ? engine::PlayerPrefs::DefaultPath(kGameName)
                                     : options.prefsPath;
}

}  // namespace app
