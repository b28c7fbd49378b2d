/*
 * Drives the toast queue through simulated time and checks which message is current, how long it
 * has left and how many wait behind it. Show makes a message current when none is showing and
 * otherwise queues it, and logs it at once in both cases. Passing time ends the current toast and
 * starts the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/ui/Toast.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

TEST(Toast, MessagesShowOneAfterAnotherForTheirDuration) {
    testsupport::TestEngine t;
    LogCapture log;
    EXPECT_FALSE(Toast::Current());
    Toast::Show("No Internet Connection!");
    Toast::Show("Sorry, No Ad is available right now", 1.f);
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"Toast: No Internet Connection!",
                                        "Toast: Sorry, No Ad is available right now"}));
    auto now = Toast::Current();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->text, "No Internet Connection!");
    EXPECT_NEAR(now->remaining, Toast::kShortDuration, 1e-6f);
    EXPECT_EQ(Toast::QueuedCount(), 1u);

    t.Seconds(1.5);
    EXPECT_NEAR(Toast::Current()->remaining, 0.5f, 1e-3f);
    t.Seconds(1.0);  // the second began when the first ended, at 2 s
    now = Toast::Current();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->text, "Sorry, No Ad is available right now");
    EXPECT_NEAR(now->remaining, 0.5f, 1e-3f);
    EXPECT_EQ(Toast::QueuedCount(), 0u);

    // Real time: a toast runs out while the game is paused (an ad is on screen).
    t.engine().SetApplicationPause(true);
    // The second toast had 0.5 s left, so one second is enough to end it even though the
    // application is paused.
    t.Seconds(1.0);
    EXPECT_FALSE(Toast::Current());
}

TEST(Toast, BadDurationsAndFloodsAreHandled) {
    testsupport::TestEngine t;
    LogCapture log;
    Toast::Show("Rewarded Ad Completed", -1.f);
    EXPECT_TRUE(log.ContainsSubstring("is not a positive number of seconds"));
    // The bad duration is reported and replaced by the default, so the message is still shown.
    EXPECT_EQ(Toast::Current()->duration, Toast::kShortDuration);
    // The first toast is still current, so these go to the queue: kMaxQueued of them fit and the
    // last five are dropped with a log message.
    for (size_t i = 0; i < Toast::kMaxQueued + 5; ++i) Toast::Show("again");
    EXPECT_EQ(Toast::QueuedCount(), Toast::kMaxQueued);
    EXPECT_TRUE(log.ContainsSubstring("too many waiting"));
    Toast::Clear();
    EXPECT_FALSE(Toast::Current());
}

}  // namespace
