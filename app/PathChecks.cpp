/*
 * Refuses a run whose output files would overwrite the preference store, a data file or each
 * other. CheckRunPaths checks the store, lists the guarded files and then compares each requested
 * output with them. Two paths count as the same file if their device and inode match, which
 * catches links, or if their resolved names match, which also works before the file exists. A
 * check returns 0 to go on, or 2 after printing one error line.
 */
#include "app/PathChecks.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/OutputFile.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// An inode number is unique only within its device, so both are compared.
struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};

// stat follows symbolic links, so a link and its target get the same id. A path that cannot be
// examined has none.
std::optional<FileId> IdOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// The path with every link of its folders resolved, for a file that may not exist yet.
std::string Resolved(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : p.string();
}

// A file the run must never write over.
struct Guarded {
    // `path` is what gets compared; `what` completes the message "<path> is <what>".
    std::string path;
    std::string what;
};

// Returns the exit status so that a caller can print and leave in one statement.
int Refuse(std::ostream& err, const std::string& message) {
    err << "morphway: error: " << message << "\n";
    return 2;
}

std::vector<Guarded> GuardedFiles(const engine::LaunchOptions& o, std::vector<std::string>& special) {
    std::vector<Guarded> out;
    const std::string store = PrefsPath(o);
    out.push_back({store, "the preference store"});
    // SQLite's side files come and go with the store, so they are guarded by name whether or not
    // they exist now.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        out.push_back({store + suffix, "a file of the preference store"});
    std::error_code ec;
    // If the folder cannot be opened, `ec` is set and the loop does not run.
    fs::recursive_directory_iterator it(o.dataDir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string path = it->path().string();
        const fs::file_status st = fs::status(it->path(), ec);  // through links
        if (ec) {
            // `ec` is also the loop's condition: left set, one unreadable entry would end the walk
            // and leave the later files unguarded.
            ec.clear();
            continue;
        }
        if (fs::is_directory(st)) continue;
        // Pipes, devices and the like are collected apart, for CheckRunPaths to refuse the data
        // folder itself.
        if (!fs::is_regular_file(st)) {
            special.push_back(path + " is " + engine::SpecialFileKind(path) + ", not a data file");
            continue;
        }
        out.push_back({path, "the data file " + path});
    }
    return out;
}

int CheckOutput(const char* flag, const std::string& path, const std::vector<Guarded>& guarded,
                std::ostream& err) {
    const std::string resolved = Resolved(path);
    const std::optional<FileId> id = IdOf(path);
    for (const Guarded& g : guarded) {
        // The test of `id` matters: two missing files both have an empty id, and empty optionals
        // compare equal.
        const bool same = (id && IdOf(g.path) == id) || resolved == Resolved(g.path);
        if (same)
            return Refuse(err, std::string(flag) + ": " + path + " is " + g.what +
                                   "; refusing to write over it");
    }
    std::string error;
    // Asked only once the path is known to match no guarded file.
    if (!engine::OutputFile::CanWrite(path, error))
        return Refuse(err, std::string(flag) + ": " + error);
    return 0;
}

}  // namespace

int CheckStorePath(const engine::LaunchOptions& options, std::ostream& err) {
    // Only a path the player gave is bad input. At the default place the game plays on, from
    // memory, after the store's own error line.
    if (options.prefsPath.empty()) return 0;
    const std::string store = PrefsPath(options);
    // An empty kind means there is nothing special about the path.
    if (const std::string kind = engine::SpecialFileKind(store); !kind.empty())
        return Refuse(err, "--prefs: " + store + " is " + kind + ", not a preference store");
    return 0;
}

int CheckRunPaths(const engine::LaunchOptions& o, std::ostream& err) {
    if (int status = CheckStorePath(o, err)) return status;
    std::vector<std::string> special;
    const std::vector<Guarded> guarded = GuardedFiles(o, special);
    // Only the first special file is named, keeping the error to one line.
    if (!special.empty()) return Refuse(err, "--data: " + special.front());
    if (!o.eventsLog.empty() && !o.screenshot.empty() &&
        ((IdOf(o.eventsLog) && IdOf(o.eventsLog) == IdOf(o.screenshot)) ||
         Resolved(o.eventsLog) == Resolved(o.screenshot)))
        return Refuse(err, "--events-log and --screenshot name the same file " + o.screenshot);
    if (!o.eventsLog.empty())
        if (int status = CheckOutput("--events-log", o.eventsLog, guarded, err)) return status;
    if (!o.screenshot.empty())
        if (int status = CheckOutput("--screenshot", o.screenshot, guarded, err)) return status;
    if (!o.frameStats.empty()) {
        // Compares the stats file with both other outputs, which were compared with each other
        // above; an output that was not requested is skipped.
        for (const auto& [flag, other] : {std::pair<const char*, const std::string*>{
                                              "--events-log", &o.eventsLog},
                                          {"--screenshot", &o.screenshot}})
            if (!other->empty() && ((IdOf(o.frameStats) && IdOf(o.frameStats) == IdOf(*other)) ||
                                    Resolved(o.frameStats) == Resolved(*other)))
                return Refuse(err, std::string(flag) + " and --frame-stats name the same file " +
                                       o.frameStats);
        if (int status = CheckOutput("--frame-stats", o.frameStats, guarded, err)) return status;
    }
    return 0;
}

}  // namespace app
