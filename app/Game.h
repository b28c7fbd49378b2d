#pragma once
// What the engine learns from the game rather than knowing it: the game's name (window title,
// the folder of the preference store) and where the store lives.
#include <string>

namespace engine {
struct LaunchOptions;
}

namespace app {

inline constexpr const char* kGameName = "morphway";
// The build's version, from the project's version ("0.1.0").
const char* GameVersion();

// --prefs, else $XDG_DATA_HOME/morphway/prefs.db (~/.local/share/morphway/prefs.db).
std::string PrefsPath(const engine::LaunchOptions& options);

}  // namespace app
