#include "app/PrefsDump.h"

#include <filesystem>
#include <ostream>

#include "app/Game.h"
#include "engine/core/Debug.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/prefs/PlayerPrefs.h"

namespace app {
namespace {

// The store recovers from a damaged file by moving it aside and starting empty; for a dump
// that would print {} as if nothing were wrong, so any fault it reports fails the dump.
bool OpenForDump(const std::string& path) {
    const engine::LogLevel level = engine::Debug::GetLevel();
    // The faults must be seen even with --log-level off (they are not printed then).
    const bool silenced = level > engine::LogLevel::Error;
    if (silenced) {
        engine::Debug::SetLevel(engine::LogLevel::Error);
        engine::Debug::SetConsole(false);
    }
    engine::LogCapture faults;
    const bool opened = engine::PlayerPrefs::Open(path);
    if (silenced) {
        engine::Debug::SetLevel(level);
        engine::Debug::SetConsole(true);
    }
    return opened && faults.Texts(engine::LogLevel::Error).empty();
}

}  // namespace

int DumpPrefs(const engine::LaunchOptions& options, std::ostream& out, std::ostream& err) {
    const std::string path = PrefsPath(options);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::PlayerPrefs::OpenInMemory();
    } else if (!OpenForDump(path)) {
        err << "morphway: error: cannot read the preference store " << path << "\n";
        engine::PlayerPrefs::Close();
        return 1;
    }
    out << engine::PlayerPrefs::DumpJson() << "\n";
    engine::PlayerPrefs::Close();
    return 0;
}

}  // namespace app
