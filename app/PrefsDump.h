#pragma once
// --prefs-dump: the whole preference store as one JSON object on `out`.
#include <iosfwd>

namespace engine {
struct LaunchOptions;
}

namespace app {

// 0 after printing; 1 (with an error line on `err`) when the store cannot be read. A store
// file that does not exist yet prints {} and is not created.
int DumpPrefs(const engine::LaunchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
