/*
 * Steps an engine by hand and checks when deferred work runs: coroutines, named delayed calls and
 * calls posted from other threads, plus the bounds and repeatability of the random ranges. Each
 * test builds its own TestEngine before it creates objects, then advances it by frames or seconds
 * and looks at what was recorded. The coroutine tests mostly drive a Host, whose log and tick
 * counter show how far a sequence has come. Time scale is switched between 0 and 1 to tell scaled
 * waits from real-time ones.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// The coroutines record their progress in log and ticks, so a test can see where a sequence stands
// without looking into the engine.
class Host : public Behaviour {
public:
    std::vector<std::string> log;
    Coroutine Steps() {
        log.push_back("begin");
        co_await WaitForSeconds(1.0f);
        log.push_back("scaled");
        co_await WaitForSecondsRealtime(1.0f);
        log.push_back("real");
        // Awaiting another coroutine runs it as part of this one: "after-inner" is logged only
        // once Inner has ended.
        co_await Inner();
        log.push_back("after-inner");
    }
    Coroutine Inner() {
        log.push_back("inner");
        co_await NextFrame();
        log.push_back("inner-done");
    }
    Coroutine Forever() {
        for (;;) {
            // Counts before waiting, so the start itself already makes ticks 1.
            ++ticks;
            co_await NextFrame();
        }
    }
    Coroutine Throws() {
        co_await NextFrame();
        // Thrown after the first wait, so it surfaces while a frame resumes the coroutine and not
        // inside StartCoroutine.
        throw std::runtime_error("boom");
    }
    int ticks = 0;
};

TEST(Coroutines, RunAtOnceThenWaitInScaledAndRealTime) {
    testsupport::TestEngine t;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    h->StartCoroutine(h->Steps());
    // StartCoroutine runs the body up to its first wait before it returns; no frame has passed
    // yet.
    EXPECT_EQ(h->log, (std::vector<std::string>{"begin"}));
    Time::SetTimeScale(0.f);
    t.Seconds(5);  // scaled time stands still
    EXPECT_EQ(h->log.size(), 1u);
    Time::SetTimeScale(1.f);
    t.Seconds(1.05);
    ASSERT_EQ(h->log.size(), 2u);
    Time::SetTimeScale(0.f);  // real-time waits and frame waits go on at time scale 0
    // The real-time wait began within the last 0.05 s or so, so it now stands at about 0.95 s at
    // most. The 0.15 s that follow take it past 1 s and leave frames for the NextFrame in Inner.
    t.Seconds(0.9);
    EXPECT_EQ(h->log.size(), 2u);
    t.Seconds(0.15);
    EXPECT_EQ(h->log, (std::vector<std::string>{"begin", "scaled", "real", "inner", "inner-done",
                                                "after-inner"}));
}

TEST(Coroutines, DeactivatingTheObjectStopsThem) {
    testsupport::TestEngine t;
    auto* go = GameObject::Create("h");
    auto* h = go->AddComponent<Host>();
    h->StartCoroutine(h->Forever());
    t.Frames(3);
    int before = h->ticks;
    // Off and on again with no frame between: the coroutine is dropped at deactivation, not
    // suspended, so activating the object does not bring it back.
    go->SetActive(false);
    go->SetActive(true);
    t.Frames(3);
    EXPECT_EQ(h->ticks, before);
    EXPECT_EQ(h->RunningCoroutineCount(), 0u);
}

TEST(Coroutines, DisablingTheComponentKeepsThemRunning) {
    testsupport::TestEngine t;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    h->StartCoroutine(h->Forever());
    h->SetEnabled(false);
    // This is 1, from the run inside StartCoroutine; each of the three frames then adds one.
    int before = h->ticks;
    t.Frames(3);
    EXPECT_EQ(h->ticks, before + 3);
}

TEST(Coroutines, RefusedOnInactiveObject) {
    testsupport::TestEngine t;
    auto* go = GameObject::Create("h");
    auto* h = go->AddComponent<Host>();
    go->SetActive(false);
    LogCapture log;
    // The refusal shows as a handle that tests false, together with a log entry.
    EXPECT_FALSE(h->StartCoroutine(h->Forever()));
    EXPECT_TRUE(log.ContainsSubstring("inactive"));
}

TEST(Coroutines, ExceptionEndsTheSequenceAndIsLogged) {
    testsupport::TestEngine t;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    LogCapture log;
    auto handle = h->StartCoroutine(h->Throws());
    // The first frame resumes the coroutine and it throws; the exception must not escape from the
    // frame, and the handle must then count as ended.
    t.Frames(2);
    EXPECT_FALSE(h->IsCoroutineRunning(handle));
    EXPECT_TRUE(log.Contains("Exception: boom"));
}

TEST(Coroutines, LambdaFactoryKeepsCapturesAlive) {
    testsupport::TestEngine t;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int count = 0;
    std::string label = "step";
    // The lambda is a temporary that is gone after this statement, while a lambda coroutine reads
    // its captures through the lambda object on each resume. The engine has to keep that object
    // for as long as the coroutine runs, or label would be read from freed memory.
    h->StartCoroutine([&count, label]() -> Coroutine {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            if (label == "step") ++count;
        }
    });
    t.Frames(5);
    EXPECT_EQ(count, 3);
}

TEST(Coroutines, EndOfFrameRunsAfterLateUpdate) {
    testsupport::TestEngine t;
    struct Late : Behaviour {
        std::vector<std::string>* out;
        void LateUpdate() override { out->push_back("late"); }
    };
    std::vector<std::string> order;
    auto* go = GameObject::Create("h");
    auto* h = go->AddComponent<Host>();
    go->AddComponent<Late>()->out = &order;
    h->StartCoroutine([&order]() -> Coroutine {
        // The coroutine starts before the frame, yet "eof" must come after the LateUpdate of that
        // same frame.
        co_await WaitForEndOfFrame();
        order.push_back("eof");
    });
    t.Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "eof"}));
}

TEST(Invokes, RunByNameInScaledTimeAndCanBeCancelled) {
    testsupport::TestEngine t;
    auto* h = GameObject::Create("h")->AddComponent<Host>();
    int banner = 0, other = 0, repeats = 0;
    h->Invoke("ShowBanner", 3.0f, [&] { ++banner; });
    h->Invoke("Other", 1.0f, [&] { ++other; });
    // First call at 0.5 s, then every 0.5 s. The scaled time below adds up to 2.0 + 1.1 = 3.1 s,
    // so calls fall at 0.5, 1.0, 1.5, 2.0, 2.5 and 3.0: six. The 5 s at time scale 0 add none.
    h->InvokeRepeating("Tick", 0.5f, 0.5f, [&] { ++repeats; });
    EXPECT_TRUE(h->IsInvoking("ShowBanner"));
    h->CancelInvoke("Other");
    t.Seconds(2.0);
    Time::SetTimeScale(0.f);
    t.Seconds(5.0);
    EXPECT_EQ(banner, 0);
    Time::SetTimeScale(1.f);
    t.Seconds(1.1);
    EXPECT_EQ(banner, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(repeats, 6);
    EXPECT_FALSE(h->IsInvoking("ShowBanner"));
    // Without a name it cancels what is left, here the "Tick" that is still repeating.
    h->CancelInvoke();
    EXPECT_FALSE(h->IsInvoking());
}

TEST(Invokes, DestroyingTheOwnerCancelsThem) {
    testsupport::TestEngine t;
    auto* go = GameObject::Create("h");
    auto* h = go->AddComponent<Host>();
    int n = 0;
    h->Invoke("Later", 0.5f, [&] { ++n; });
    // The object goes at the end of the next frame, long before the 0.5 s are up.
    Object::Destroy(go);
    t.Seconds(1.0);
    EXPECT_EQ(n, 0);
}

TEST(MainThreadQueue, CallsPostedFromOtherThreadsRunOnTheMainThread) {
    testsupport::TestEngine t;
    // Atomic because it would be raised from a worker thread in just the case the test looks for.
    std::atomic<int> offMain{0};
    int ran = 0;  // touched only on the main thread
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                MainThread::Post([&] {
                    if (!MainThread::IsMainThread()) ++offMain;
                    ++ran;
                });
        });
    // Joining first makes sure that all 4 x 250 = 1000 calls are queued before the frame, so a
    // single frame has to run the lot.
    for (auto& w : workers) w.join();
    EXPECT_EQ(ran, 0);  // nothing runs before the frame's queue phase
    t.Frames(1);
    EXPECT_EQ(ran, 1000);
    EXPECT_EQ(offMain.load(), 0);
}

TEST(RandomRanges, IntegerExcludesMaxFloatIncludesBothEnds) {
    testsupport::TestEngine t(7);
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        // A bound check alone would pass if 0 were never drawn; this shows that the lower end is
        // reachable.
        sawMin |= v == 0;
        float f = Random::Range(2.f, 4.f);
        ASSERT_GE(f, 2.f);
        ASSERT_LE(f, 4.f);
    }
    EXPECT_TRUE(sawMin);
    // Equal bounds leave no integer below the maximum; the minimum is returned.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_FLOAT_EQ(Random::Range(1.f, 1.f), 1.f);
}

TEST(RandomRanges, SameSeedSameSequence) {
    std::vector<int> a, b;
    {
        // The scope ends the first engine before the second one starts with the same seed, so the
        // second sequence must begin afresh.
        testsupport::TestEngine t(99);
        for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
    }
    {
        testsupport::TestEngine t(99);
        for (int i = 0; i < 20; ++i) b.push_back(Random::Range(0, 1000));
    }
    EXPECT_EQ(a, b);
}

}  // namespace
