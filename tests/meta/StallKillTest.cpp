// A town killed (SIGKILL) while cash flows into a stall keeps the payments the store promised:
// every step acknowledged at least PlayerPrefs::kDurableWithin before the kill, and nothing torn.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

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
    // The kill comes GetParam() ms after the first acknowledgement. An acknowledgement is timed
    // when it is read, later than it was sent, so the check asks for no more than was promised.
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<int, Clock::time_point>> acks;
    std::optional<Clock::time_point> killAt;
    for (int paid = 0;;) {
        if (!killAt && !acks.empty() &&
            Clock::now() >= acks.front().second + std::chrono::milliseconds(GetParam())) {
            killAt = Clock::now();
            kill(pid, SIGKILL);
        }
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, killAt || acks.empty() ? -1 : 1) <= 0) continue;
        if (read(fds[0], &paid, sizeof paid) != sizeof paid) break;
        acks.emplace_back(paid, Clock::now());
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(killAt);
    int lastPaid = 0;
    for (const auto& [paid, readAt] : acks) {
        if (readAt + PlayerPrefs::kDurableWithin <= *killAt) lastPaid = paid;
    }
    if (GetParam() >= 300) {
        EXPECT_GT(lastPaid, 0) << "nothing promised, nothing checked";
    }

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

INSTANTIATE_TEST_SUITE_P(KillAfterMs, StallKillTest, testing::Values(0, 300, 700));

}  // namespace
