#pragma once
// --prefs-dump: the whole preference store as one JSON object on `out`.
#include <iosfwd>

namespace engine {
struct LaunchOptions;
}

namespace app {

// 0 after printing; with an error line on `err`, 1 when the store cannot be read now and 2
// when it is damaged or not a store of this game (it is left as it is). A store
// file that does not exist yet prints {} and is not created.
int DumpPrefs(const engine::LaunchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
