// A town killed (SIGKILL) while cash flows into a stall keeps every payment it acknowledged:
// each step's amount is in the store before the step returns.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/Meta_PlayerController.h"
#include "meta/UnlockStall.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::PlayerPrefs;
using metatest::MetaTest;

class StallKillTest : public MetaTest, public testing::WithParamInterface<int> {};

TEST_P(StallKillTest, EveryAcknowledgedPaymentSurvivesTheKill) {
    constexpr int kCash = 1000000;
    PlayerPrefs::SetInt("UserCash", kCash);
    UnlockStall* s = Stall("Bakery", kCash, {0.f, 0.f, 0.f});
    Meta_PlayerController* w = Walker({0.f, 0.f, 20.f});
    Steps(1);
    w->transform()->SetPosition({0.f, 0.f, 0.f});
    Steps(1);
    ASSERT_TRUE(s->IsEnter);
    const std::string path = dir.File("prefs.db");
    PlayerPrefs::Close();  // nothing of the store may be shared with the child

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(2));
        if (!PlayerPrefs::Open(path)) _exit(3);
        for (;;) {
            Steps(1);
            const int paid = s->Paid();
            if (write(fds[1], &paid, sizeof paid) != sizeof paid) _exit(4);
        }
    }
    close(fds[1]);
    int acks = 0, lastPaid = 0, paid = 0;
    while (read(fds[0], &paid, sizeof paid) == sizeof paid) {
        lastPaid = paid;
        if (++acks == GetParam()) kill(pid, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(acks, GetParam());

    PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(1000));
    ASSERT_TRUE(PlayerPrefs::Open(path));
    const int stored = PlayerPrefs::GetInt("Bakery");
    EXPECT_GE(stored, lastPaid);
    EXPECT_EQ(stored % 3, 0);
    // The step in flight may have saved the payment and not yet the charge, never more.
    const int total = stored + PlayerPrefs::GetInt("UserCash");
    EXPECT_GE(total, kCash);
    EXPECT_LE(total, kCash + 3);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, StallKillTest, testing::Values(1, 50, 500));

}  // namespace
