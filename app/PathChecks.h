#pragma once
// The files a run reads and writes, checked before anything starts, so that a bad path stops
// the program with one clear line and exit status 2 instead of a hang, a lost store or a run
// that fails at its end:
//   - inputs (the preference store, the files of the data folder) must be regular files when
//     they exist: opening a FIFO would wait for a writer for ever;
//   - outputs (--events-log, --screenshot, --frame-stats) must not be, by any name or link,
//     the store (or its log files) or a data file, nor each other, and their folders must take
//     a new file.
#include <iosfwd>

namespace engine {
struct LaunchOptions;
}

namespace app {

// 0, or 2 after an error line ("morphway: error: ...") on `err`: a `--prefs` that is a
// directory or a special file.
int CheckStorePath(const engine::LaunchOptions& options, std::ostream& err);
// CheckStorePath, the data folder and the outputs.
int CheckRunPaths(const engine::LaunchOptions& options, std::ostream& err);

}  // namespace app
