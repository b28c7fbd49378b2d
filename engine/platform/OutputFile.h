#pragma once
// A file the program writes (a screenshot, the event log), built beside its place under a
// temporary name and renamed into place only once every byte is on the disk. Whatever was at
// the path before stays as it was until then, and after a failure.
//
// Append writes all of its bytes or reports a failure; a write cut short (a full disk) is cut
// back, so the next Append starts where the last complete one ended: a log never glues half a
// record to the next.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // an uncommitted file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file in the folder of `path`. False, with the reason, when it
    // cannot be created or `path` names something other than a regular file.
    bool Open(const std::string& path, std::string& error);
    bool Append(std::string_view bytes, std::string& error);
    // Makes the bytes durable and renames the file into place.
    bool Commit(std::string& error);
    // Removes the temporary file; the path keeps what it had.
    void Abandon();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    uint64_t size() const { return size_; }

    // Open, Append, Commit.
    static bool Write(const std::string& path, std::string_view bytes, std::string& error);
    // Whether a file could be written at `path` (its folder takes a new file; the path is not
    // a directory or a special file), without changing anything there.
    static bool CanWrite(const std::string& path, std::string& error);

private:
    int fd_ = -1;
    std::string path_, temp_;
    uint64_t size_ = 0;
};

// "a directory", "a FIFO", "a character device"... for a file that exists and is not a regular
// file; empty for a regular file or one that does not exist (symbolic links are followed).
std::string SpecialFileKind(const std::string& path);

}  // namespace engine
