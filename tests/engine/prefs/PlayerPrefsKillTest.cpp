// Every write that has returned survives a process killed right after it (SIGKILL: no
// destructors, no Close, no chance to flush anything).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

// The i-th write of the child; the three types take turns.
void WriteNth(int i) {
    const std::string key = "k" + std::to_string(i);
    switch (i % 3) {
        case 0:
            PlayerPrefs::SetInt(key, i * 7 + 1);
            break;
        case 1:
            PlayerPrefs::SetFloat(key, static_cast<float>(i) + 0.5f);
            break;
        default:
            PlayerPrefs::SetString(key, "value " + std::to_string(i));
            break;
    }
    PlayerPrefs::SetInt("last", i);  // one key rewritten all the time
}

bool HasNth(int i) {
    const std::string key = "k" + std::to_string(i);
    switch (i % 3) {
        case 0:
            return PlayerPrefs::GetInt(key, -1) == i * 7 + 1;
        case 1:
            return PlayerPrefs::GetFloat(key, -1.f) == static_cast<float>(i) + 0.5f;
        default:
            return PlayerPrefs::GetString(key) == "value " + std::to_string(i);
    }
}

// The child writes without end and acknowledges each completed write over a pipe; the parent
// kills it after `killAfter` acknowledgements and counts every acknowledgement that arrived.
int RunAndKill(const std::string& path, int killAfter) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        close(fds[0]);
        // Checkpoints every few milliseconds, so that kills also land in the middle of them.
        PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(2));
        if (!PlayerPrefs::Open(path)) _exit(3);
        for (int32_t i = 0;; ++i) {
            WriteNth(i);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    close(fds[1]);
    int acknowledged = 0;
    int32_t n = 0;
    while (read(fds[0], &n, sizeof n) == sizeof n) {
        if (n != acknowledged) break;  // acknowledgements come in order
        ++acknowledged;
        if (acknowledged == killAfter) kill(pid, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return -1;
    return acknowledged;
}

class KilledWriter : public testing::TestWithParam<int> {
protected:
    void TearDown() override {
        PlayerPrefs::Close();
        PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(1000));
    }
    testsupport::TempDir dir_;
};

TEST_P(KilledWriter, EveryAcknowledgedWriteIsThereAfterTheKill) {
    const std::string path = dir_.File("prefs.db");
    PlayerPrefs::Close();  // nothing of the store may be shared with the child
    const int acknowledged = RunAndKill(path, GetParam());
    ASSERT_GE(acknowledged, GetParam());

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    int missing = 0;
    for (int i = 0; i < acknowledged; ++i) {
        if (!HasNth(i)) ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << acknowledged << " acknowledged writes";
    // The write in flight at the kill may or may not have landed, but nothing beyond it.
    EXPECT_GE(PlayerPrefs::GetInt("last", -1), acknowledged - 1);
    EXPECT_LE(PlayerPrefs::GetInt("last", -1), acknowledged);
    EXPECT_FALSE(PlayerPrefs::HasKey("k" + std::to_string(acknowledged + 1)));
}

INSTANTIATE_TEST_SUITE_P(KillPoints, KilledWriter, testing::Values(1, 40, 400, 3000));

}  // namespace
