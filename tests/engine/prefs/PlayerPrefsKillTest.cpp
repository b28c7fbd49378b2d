// The durability promise against a killed process (SIGKILL: no destructors, no Close, nothing
// flushed). A child writes as the game does, a few writes a frame, and acknowledges each write
// after the call returned; it is killed at random moments and the store is opened again. Then:
// - every write acknowledged at least PlayerPrefs::kDurableWithin before the kill is there
//   (the Background mode's promise), and every write that a returned Save() covered (or, in the
//   OnFlush mode, a returned Flush()) whatever the timing;
// - writes landed in the order they were made: none after the first one missing;
// - a group written together is whole, and the file opens without a complaint.
// The parent times acknowledgements when it reads them, later than the child sent them, so the
// check never asks for more than was promised however loaded the machine is.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using Clock = std::chrono::steady_clock;
using Mode = PlayerPrefs::WriteMode;

// Acknowledgements are write numbers; these bits say that a Save() or a Flush() returned
// after the write.
constexpr int32_t kSaved = 1 << 29;
constexpr int32_t kFlushed = 1 << 30;
constexpr int32_t kNumber = kSaved - 1;

std::string TextOf(int i) {
    return "write " + std::to_string(i);
}

// Write i: a key of its own (the three types take turns), then a group that names it.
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
            PlayerPrefs::SetString(key, TextOf(i));
            break;
    }
    const std::string text = TextOf(i);
    PlayerPrefs::SetTogether({{"last", i}, {"lastCheck", i * 7 + 3}, {"lastText", text}});
}

bool HasNth(int i) {
    const std::string key = "k" + std::to_string(i);
    switch (i % 3) {
        case 0:
            return PlayerPrefs::GetInt(key, -1) == i * 7 + 1;
        case 1:
            return PlayerPrefs::GetFloat(key, -1.f) == static_cast<float>(i) + 0.5f;
        default:
            return PlayerPrefs::GetString(key) == TextOf(i);
    }
}

[[noreturn]] void WriteUntilKilled(const std::string& path, Mode mode, int fd) {
    // Checkpoints every few milliseconds, so that kills also land in the middle of them.
    PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(2));
    PlayerPrefs::SetWriteMode(mode);
    if (!PlayerPrefs::Open(path)) _exit(3);
    for (int32_t i = PlayerPrefs::GetInt("last", -1) + 1;; ++i) {
        WriteNth(i);
        int32_t ack = i;
        if (i % 4 == 3) {  // the end of a frame
            PlayerPrefs::Flush();
            ack |= kFlushed;
        }
        if (i % 32 == 31) {  // a pause
            if (!PlayerPrefs::Save()) _exit(5);
            ack |= kSaved;
        }
        if (write(fd, &ack, sizeof ack) != sizeof ack) _exit(4);
        if (i % 4 == 3) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

struct Round {
    int32_t first = -1;     // the child's first write
    int32_t lastAck = -1;   // the last write acknowledged
    int32_t promised = -1;  // every write up to this one must be in the file
    bool ordered = true;    // acknowledgements came one number after the other
    bool killed = false;
};

// Runs a child until `killAfter` past its first acknowledgement, kills it, and reads what it
// acknowledged until the pipe closes.
Round RunAndKill(const std::string& path, Mode mode, std::chrono::microseconds killAfter) {
    Round round;
    int fds[2];
    if (pipe(fds) != 0) return round;
    const pid_t pid = fork();
    if (pid < 0) return round;
    if (pid == 0) {
        close(fds[0]);
        WriteUntilKilled(path, mode, fds[1]);
    }
    close(fds[1]);
    struct Ack {
        int32_t value;
        Clock::time_point readAt;
    };
    std::vector<Ack> acks;
    std::optional<Clock::time_point> killAt;
    const auto started = Clock::now();
    std::vector<char> bytes;
    for (;;) {
        const auto now = Clock::now();
        // The child gets a minute to start: a loaded machine is slow, not broken.
        const auto deadline =
            acks.empty() ? started + std::chrono::seconds(60) : acks.front().readAt + killAfter;
        if (!killAt && now >= deadline) {
            killAt = Clock::now();
            kill(pid, SIGKILL);
        }
        int timeout = -1;
        if (!killAt)
            timeout = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, timeout) < 0) continue;
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        const auto readAt = Clock::now();
        bytes.insert(bytes.end(), buf, buf + n);
        size_t used = 0;
        for (; used + sizeof(int32_t) <= bytes.size(); used += sizeof(int32_t)) {
            int32_t v;
            std::memcpy(&v, bytes.data() + used, sizeof v);
            acks.push_back({v, readAt});
        }
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(used));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (acks.empty() || !killAt) return round;

    round.first = acks.front().value & kNumber;
    for (size_t i = 0; i < acks.size(); ++i) {
        const int32_t number = acks[i].value & kNumber;
        if (number != round.first + static_cast<int32_t>(i)) round.ordered = false;
        round.lastAck = number;
        // Save() and Flush() returned before the acknowledgement was sent: whenever it was read.
        bool promised = (acks[i].value & kSaved) != 0;
        if (mode == Mode::OnFlush) promised = promised || (acks[i].value & kFlushed) != 0;
        // The time promise: read (so sent) at least the bound before the kill.
        if (mode == Mode::Background)
            promised = promised || acks[i].readAt + PlayerPrefs::kDurableWithin <= *killAt;
        if (promised) round.promised = number;
    }
    return round;
}

class KilledWriter : public testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        PlayerPrefs::Close();  // nothing of the store may be shared with the child
    }
    void TearDown() override {
        PlayerPrefs::Close();
        PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(1000));
    }
    testsupport::TempDir dir_;
};

TEST_P(KilledWriter, EveryPromisedWriteIsThereInOrderAndNothingTorn) {
    const std::string path = dir_.File("prefs.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // From right after the first write (before any commit) to four times the bound.
    const int longest = static_cast<int>(
        std::chrono::microseconds(4 * PlayerPrefs::kDurableWithin).count());
    std::uniform_int_distribution<int> killAfterUs(0, longest);

    int expectedFirst = 0;
    int promisedInAll = 0;
    for (int r = 0; r < 16; ++r) {
        const auto killAfter = std::chrono::microseconds(r == 0 ? 0 : killAfterUs(rng));
        SCOPED_TRACE("round " + std::to_string(r) + ", killed " +
                     std::to_string(killAfter.count()) + " us after the first write");
        const Round round = RunAndKill(path, GetParam(), killAfter);
        ASSERT_TRUE(round.killed);
        ASSERT_EQ(round.first, expectedFirst) << "the child did not find the last write";
        ASSERT_TRUE(round.ordered);

        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(path));
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
        const int last = PlayerPrefs::GetInt("last", -1);
        EXPECT_GE(last, round.promised) << "acknowledged up to " << round.lastAck;
        // The write in flight at the kill may have landed, nothing beyond it.
        EXPECT_LE(last, round.lastAck + 1);
        if (last >= 0) {
            EXPECT_EQ(PlayerPrefs::GetInt("lastCheck"), last * 7 + 3);
            EXPECT_EQ(PlayerPrefs::GetString("lastText"), TextOf(last));
        }
        int missing = 0;
        for (int i = 0; i <= last; ++i) {
            if (!HasNth(i)) ++missing;
        }
        EXPECT_EQ(missing, 0) << "of the " << last + 1 << " writes before the last one found";
        EXPECT_FALSE(PlayerPrefs::HasKey("k" + std::to_string(last + 2)));
        PlayerPrefs::Close();
        if (HasFailure()) return;
        if (round.promised >= round.first) promisedInAll += round.promised - round.first + 1;
        expectedFirst = last + 1;
    }
    // The rounds promised something, or the check checked nothing.
    EXPECT_GT(promisedInAll, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledWriter, testing::Values(Mode::Background, Mode::OnFlush),
                         [](const auto& info) {
                             return info.param == Mode::Background ? "Background" : "OnFlush";
                         });

}  // namespace
