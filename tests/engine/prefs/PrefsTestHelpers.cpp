/*
 * Reads and writes whole files as raw bytes, lists directory entries by prefix, and runs checks in
 * a forked process whose text report comes back through a pipe. For permission tests,
 * MakeReadOnlyForChild first sets the mode bits to suit the user the child will run as, then
 * RunInChild with unprivileged set gives up root before calling the body. Both decide by the
 * effective user id, so it must not change between the two calls.
 */
#include "tests/engine/prefs/PrefsTestHelpers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace prefstest {

namespace fs = std::filesystem;

// A file that cannot be opened gives "", the same as an empty one.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing directory gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // Searching back from position 0 can match only at the start: "prefs.db" finds
        // "prefs.db-wal" but not "old-prefs.db".
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string RunInChild(const std::function<std::string()>& body, bool unprivileged) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        std::string report;
        // The group has to go first: once setuid has given up root, setgid would be refused.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            report = "cannot drop root privileges";
        } else {
            report = body();
        }
        const char* p = report.data();
        size_t left = report.size();
        // write may take fewer bytes than asked, so go on from where it stopped.
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0);  // no atexit handlers or test teardown in the child
    }
    // The parent's own copy of the write end would keep the pipe open, and the read loop below
    // would never see its end.
    close(fds[1]);
    std::string report;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Wait only after reading to the end: a child with a report larger than the pipe's buffer
    // blocks in write until someone reads it.
    waitpid(pid, &status, 0);
    // This turns a crash in the body into a failed report. The number is the raw wait status, so
    // exit code 1 shows as 256 on Linux.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "child did not exit normally (status " + std::to_string(status) + ")\n";
    return report;
}

void MakeReadOnlyForChild(const std::string& dir) {
    // Root ignores permission bits; its child drops to nobody, for whom root's files with the
    // usual modes are read-only. Anyone else takes the write bits away.
    const bool root = geteuid() == 0;
    const auto dirPerms = root ? fs::perms(0755) : fs::perms(0555);
    const auto filePerms = root ? fs::perms(0644) : fs::perms(0444);
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) fs::permissions(entry.path(), filePerms);
    }
    // The directory's own bits stop the child from creating new files beside the existing ones,
    // which the file modes alone would not.
    fs::permissions(dir, dirPerms);
}

}  // namespace prefstest
