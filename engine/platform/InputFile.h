#pragma once
// Reading a whole file that the program was given (authored data, settings), safely: what is
// not a regular file is refused without being opened in a mode that waits (a FIFO would block
// the open until a writer comes, a device may never end, a directory reads as nothing), and a
// file beyond a size limit is refused instead of read into memory.
#include <cstddef>
#include <string>

namespace engine {

class InputFile {
public:
    enum class Status {
        Read,
        Missing,   // nothing at the path
        Special,   // a directory, FIFO, device or socket: `detail` names it ("a FIFO")
        TooLarge,  // more than maxBytes: `detail` is the size in bytes
        Failed,    // open or read failed: `detail` is the system's reason
    };
    static Status ReadAll(const std::string& path, size_t maxBytes, std::string& out,
                          std::string& detail);
    // One plain sentence for a status other than Read, as "<path> <sentence>" would print:
    // "is a FIFO, not a regular file", "cannot be read (Permission denied)".
    static std::string Describe(Status status, const std::string& detail, size_t maxBytes);
};

}  // namespace engine
