// Files written beside their path and renamed into place: the old file stays until the new one
// is complete, a short write (here a file-size limit, as a full disk would) leaves nothing of
// the record behind, and special files are never written over.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/OutputFile.h"
#include "tests/support/TestEngine.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes past `bytes` fail (EFBIG) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    rlimit saved_{};
    void (*handler_)(int) = nullptr;
};

TEST(OutputFileTest, TheOldFileStaysUntilTheNewOneIsCommitted) {
    testsupport::TempDir dir;
    const std::string path = dir.File("out.txt");
    std::ofstream(path) << "old";
    engine::OutputFile f;
    std::string error;
    ASSERT_TRUE(f.Open(path, error)) << error;
    ASSERT_TRUE(f.Append("new\n", error)) << error;
    EXPECT_EQ(Read(path), "old");
    ASSERT_TRUE(f.Commit(error)) << error;
    EXPECT_EQ(Read(path), "new\n");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    engine::OutputFile abandoned;
    ASSERT_TRUE(abandoned.Open(path, error)) << error;
    ASSERT_TRUE(abandoned.Append("lost", error));
    abandoned.Abandon();
    EXPECT_EQ(Read(path), "new\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(OutputFileTest, AShortWriteLeavesNothingOfTheRecordAndTheNextOneFollowsTheLastWhole) {
    testsupport::TempDir dir;
    const std::string path = dir.File("log.jsonl");
    engine::OutputFile f;
    std::string error;
    ASSERT_TRUE(f.Open(path, error)) << error;
    const std::string first(60, 'a'), second(60, 'b'), third(60, 'c');
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(f.Append(first + "\n", error)) << error;
        // 39 of its bytes would fit: none may stay.
        EXPECT_FALSE(f.Append(second + "\n", error));
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    }
    ASSERT_TRUE(f.Append(third + "\n", error)) << error;
    ASSERT_TRUE(f.Commit(error)) << error;
    EXPECT_EQ(Read(path), first + "\n" + third + "\n");
}

TEST(OutputFileTest, SpecialFilesAndMissingFoldersAreRefused) {
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(engine::OutputFile::CanWrite("/dev/null", error));
    EXPECT_EQ(error, "/dev/null is a character device, not a file");
    EXPECT_FALSE(engine::OutputFile::CanWrite(dir.path(), error));
    EXPECT_EQ(error, dir.path() + " is a directory, not a file");
    EXPECT_FALSE(engine::OutputFile::CanWrite(dir.File("none/x.png"), error));
    EXPECT_EQ(error, "cannot write " + dir.File("none/x.png") + " (no file can be made in " +
                         dir.File("none") + ": No such file or directory)");
    EXPECT_TRUE(engine::OutputFile::CanWrite(dir.File("x.png"), error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
}

}  // namespace
