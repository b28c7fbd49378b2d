#include "app/PrefsDump.h"

#include <filesystem>
#include <ostream>

#include "app/Game.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/prefs/PlayerPrefs.h"

namespace app {

// Read only: a damaged store is reported and left where it is, a store on a read-only disk or
// held by a running game is dumped as it is.
int DumpPrefs(const engine::LaunchOptions& options, std::ostream& out, std::ostream& err) {
    const std::string path = PrefsPath(options);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        out << "{}\n";
        return 0;
    }
    std::string json, error;
    if (const int status = engine::PlayerPrefs::DumpFile(path, json, error); status != 0) {
        err << "morphway: error: cannot read the preference store " << path << " (" << error
            << ")\n";
        return status;
    }
    out << json << "\n";
    return 0;
}

}  // namespace app
