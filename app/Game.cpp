#include "app/Game.h"

#include "engine/platform/LaunchOptions.h"
#include "engine/prefs/PlayerPrefs.h"

namespace app {

std::string PrefsPath(const engine::LaunchOptions& options) {
    return options.prefsPath.empty() ? engine::PlayerPrefs::DefaultPath(kGameName)
                                     : options.prefsPath;
}

}  // namespace app
