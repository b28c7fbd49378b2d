/*
 * Reads a whole regular file into a string under a size limit and puts the outcome into words.
 * ReadAll checks the path, opens it, then checks the open descriptor again, because the path may
 * name something else by then. Describe expects the status and detail from ReadAll, along with the
 * same maxBytes.
 */
#include "engine/platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/OutputFile.h"

namespace engine {
namespace {

// Closes the descriptor on every return path. Copying is disabled because two owners would close
// it twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Falls back to a general phrase, so the detail is not left empty.
std::string KindOf(const std::string& path) {
    std::string kind = SpecialFileKind(path);
    return kind.empty() ? "not a regular file" : kind;
}

}  // namespace

InputFile::Status InputFile::ReadAll(const std::string& path, size_t maxBytes, std::string& out,
                                     std::string& detail) {
    out.clear();
    detail.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        detail = std::strerror(errno);
        // ENOTDIR means a parent in the path is not a directory, so nothing can exist there.
        return errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        detail = KindOf(path);
        return Status::Special;
    }
    // Non-blocking, in case the path was swapped for a FIFO since the stat.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        detail = std::strerror(errno);
        return errno == ENOENT ? Status::Missing : Status::Failed;
    }
    // Describes the file actually opened, whatever the path names now; the size used below comes
    // from here.
    if (::fstat(fd.get(), &st) != 0) {
        detail = std::strerror(errno);
        return Status::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        detail = KindOf(path);
        return Status::Special;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        detail = std::to_string(st.st_size);
        return Status::TooLarge;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    for (;;) {
        // A read into zero bytes returns 0 and would look like end of file, so there must be room
        // left. A 100-byte file with a limit of 100 grows the buffer to 4196, reads 0 and is
        // trimmed back to 100.
        if (done == out.size()) {
            if (out.size() > maxBytes) break;
            out.resize(out.size() + 4096);  // the file grew since the fstat
        }
        const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            detail = std::strerror(errno);
            out.clear();
            return Status::Failed;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    // Catches a file that outgrew the limit while being read; the detail is then the bytes read so
    // far.
    if (done > maxBytes) {
        detail = std::to_string(done);
        out.clear();
        return Status::TooLarge;
    }
    return Status::Read;
}

std::string InputFile::Describe(Status status, const std::string& detail, size_t maxBytes) {
    switch (status) {
        case Status::Read:
            return "was read";
        case Status::Missing:
            return "does not exist";
        case Status::Special:
            return "is " + detail + ", not a regular file";
        case Status::TooLarge:
            return "is " + detail + " bytes, more than the " + std::to_string(maxBytes) +
                   " a file of this kind may have";
        case Status::Failed:
            break;
    }
    return "cannot be read (" + detail + ")";
}

}  // namespace engine
