/*
 * Writes a file as a hidden temporary in the target's folder, then renames it onto the target.
 * Open creates the temporary and records its descriptor, name and target; Append moves size_
 * forward only after a complete write; Commit cuts the file to size_, syncs, closes and renames
 * it. fd_ and temp_ carry the state between the calls: Abandon, which Open, a failed Commit and
 * the destructor run, closes the one and removes the other when they are set.
 */
#include "engine/platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// A bare name such as "a.png" has no parent path, so its folder is "."; "shots/a.png" gives
// "shots".
std::string Folder(const std::string& path) {
    const std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

std::string Reason(int err) {
    return std::strerror(err);
}

// A temporary name in the folder of `path`, created exclusively; -1 with errno on failure.
int CreateBeside(const std::string& path, std::string& temp) {
    const std::filesystem::path p(path);
    // "shots/a.png" becomes "shots/.a.png.XXXXXX", and mkostemp replaces the X's in this very
    // string. Staying in the target's folder keeps the later rename within one file system, as
    // rename requires.
    temp = (std::filesystem::path(Folder(path)) / ("." + p.filename().string() + ".XXXXXX"))
               .string();
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd >= 0) fchmod(fd, 0644);  // what a plain create would give under the usual umask
    return fd;
}

}  // namespace

std::string SpecialFileKind(const std::string& path) {
    struct stat st {};
    // A path that stat cannot examine, for whatever reason, counts as not special; Open then
    // learns from creating the temporary whether the folder can be used.
    if (stat(path.c_str(), &st) != 0) return {};
    switch (st.st_mode & S_IFMT) {
        case S_IFREG:
            return {};
        case S_IFDIR:
            return "a directory";
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        default:
            return "not a regular file";
    }
}

OutputFile::~OutputFile() {
    Abandon();
}

bool OutputFile::Open(const std::string& path, std::string& error) {
    Abandon();
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    if (const std::string kind = SpecialFileKind(path); !kind.empty()) {
        error = path + " is " + kind + ", not a file";
        return false;
    }
    const int fd = CreateBeside(path, temp_);
    if (fd < 0) {
        error = "cannot write " + path + " (no file can be made in " + Folder(path) + ": " +
                Reason(errno) + ")";
        // The string may still hold the name pattern; once it is cleared, Abandon has nothing to
        // unlink.
        temp_.clear();
        return false;
    }
    fd_ = fd;
    path_ = path;
    size_ = 0;
    return true;
}

bool OutputFile::Append(std::string_view bytes, std::string& error) {
    if (fd_ < 0) {
        error = "the file is not open";
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // The offset comes from size_, not from the descriptor's own position, so a retry
        // overwrites leftovers. With size_ at 100 and 30 of 50 bytes taken, the next round writes
        // 20 bytes at 130.
        const ssize_t n = pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(size_ + done));
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk.
        const int err = n < 0 ? errno : ENOSPC;
        // Nothing of a record that did not fit stays behind (should the cut fail too, the
        // next Append and Commit still start from size_).
        if (done > 0 && ftruncate(fd_, static_cast<off_t>(size_)) != 0) errno = err;
        error = "cannot write " + path_ + " (" + Reason(err) + ")";
        return false;
    }
    size_ += done;
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (fd_ < 0) {
        error = "the file is not open";
        return false;
    }
    auto fail = [&](const char* what) {
        // The reason is read before Abandon, whose close and unlink may change errno.
        error = std::string(what) + " " + path_ + " (" + Reason(errno) + ")";
        Abandon();
        return false;
    };
    if (ftruncate(fd_, static_cast<off_t>(size_)) != 0) return fail("cannot write");
    if (fsync(fd_) != 0) return fail("cannot write");
    const int fd = fd_;
    // Given up before close, so that after a failed close Abandon does not close the same number
    // again, which may by then belong to another file.
    fd_ = -1;
    if (close(fd) != 0) return fail("cannot write");
    // The checks of Open may be stale: never rename over a directory or a device.
    if (const std::string kind = SpecialFileKind(path_); !kind.empty()) {
        // No system call has failed here, so errno is set by hand for the reason that fail prints.
        errno = EEXIST;
        return fail(("cannot replace " + kind).c_str());
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) return fail("cannot rename into");
    temp_.clear();
    // The new name is durable once the folder is.
    if (int dir = open(Folder(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void OutputFile::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    size_ = 0;
}

bool OutputFile::Write(const std::string& path, std::string_view bytes, std::string& error) {
    OutputFile f;
    // The chain stops at the first failure, and the destructor of f then removes the temporary.
    return f.Open(path, error) && f.Append(bytes, error) && f.Commit(error);
}

bool OutputFile::CanWrite(const std::string& path, std::string& error) {
    OutputFile probe;
    if (!probe.Open(path, error)) return false;
    probe.Abandon();
    return true;
}

}  // namespace engine
