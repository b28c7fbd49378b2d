// Tweens run after Update on the frame clock; these tests step the headless 1/60 s frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// A component with a plain number, standing for any value that has no tween function of its own.
// Tweens::To reaches it through a getter and a setter.
class Gauge : public Component {
public:
    float fill = 1.f;
};

class TweenTest : public ::testing::Test {
protected:
    // The time scale is global. It is put back here and not at the end of a test, so that a test
    // which stops early does not slow or freeze the next one.
    void TearDown() override { Time::SetTimeScale(1.f); }
    Transform* MakeObject(const char* name = "Thing") {
        return GameObject::Create(name)->transform();
    }

    testsupport::TestEngine te;
};

}  // namespace

TEST_F(TweenTest, CompletesOnTheLastFrameExactlyOnce) {
    Transform* t = MakeObject();
    int completed = 0;
    // The callback captures the local counter by reference, so the counter has to outlive the
    // tween.
    Tween tw = Tweens::LocalMoveX(t, 10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
        EXPECT_EQ(t->localPosition().x, 10.f);  // the end value is in place before the call
    });
    // 30 frames of 1/60 s are half of the duration, which on a linear curve is x = 5. After 59
    // frames it is about 9.83 and the callback has not run.
    te.Frames(30);
    EXPECT_NEAR(t->localPosition().x, 5.f, 1e-3f);
    te.Frames(29);
    EXPECT_LT(t->localPosition().x, 10.f);
    EXPECT_EQ(completed, 0);
    te.Frames(1);  // one second after it was made
    EXPECT_EQ(t->localPosition().x, 10.f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsActive());
    // Another second shows that the finished tween has left the list and does not call back again.
    te.Frames(60);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweenMadeDuringAFrameStartsOnTheNextOne) {
    // A behaviour that starts a 0.5 s move in its first Update: done 30 frames later.
    struct Starter : Behaviour {
        Tween tw;
        void Update() override {
            // The done flag is needed as well as the handle: it keeps Update from starting a
            // second move after the first has finished.
            if (!tw && !done) {
                tw = Tweens::MoveZ(transform(), 3.f, 0.5f).OnComplete([this] { done = true; });
                madeAt = Time::frameCount();
            }
            // Records the first frame that sees the completion; the zero test keeps later frames
            // from overwriting it.
            if (done && doneAt == 0) doneAt = Time::frameCount();
        }
        bool done = false;
        int64_t madeAt = 0, doneAt = 0;
    };
    auto* s = GameObject::Create("S")->AddComponent<Starter>();
    te.Frames(40);
    EXPECT_TRUE(s->done);
    // Completion runs after Update of frame madeAt + 30; Update sees it one frame later.
    EXPECT_EQ(s->doneAt - s->madeAt, 31);
    EXPECT_EQ(s->transform()->position().z, 3.f);
}

TEST_F(TweenTest, KillAllStopsEverythingWithoutCompleting) {
    Transform* a = MakeObject("A");
    Transform* b = MakeObject("B");
    auto* gauge = b->gameObject()->AddComponent<Gauge>();
    int completions = 0;
    int lastCount = 0;
    Tweens::Move(a, {4, 0, 0}, 1.f).OnComplete([&] { ++completions; });
    // Three kinds of tween run together: on a transform, on a component through getter and setter,
    // and a counter with no target. KillAll has to reach the last one too, though no object leads
    // to it.
    Tweens::To(
        gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 0.f, 1.f)
        .OnComplete([&] { ++completions; });
    Tween count = Tweens::Int(nullptr, 0, 100, 1.f, [&](int v) { lastCount = v; }).OnComplete([&] {
        ++completions;
    });
    // Half of the second, so all three are between start and end and a jump to either would be
    // noticed.
    te.Frames(30);
    const Vector3 pos = a->position();
    const float fill = gauge->fill;
    const int counted = lastCount;
    EXPECT_GT(pos.x, 0.f);
    EXPECT_LT(fill, 1.f);
    EXPECT_GT(counted, 0);

    EXPECT_EQ(Tweens::KillAll(), 3);
    EXPECT_FALSE(count.IsActive());
    // Goes well past the moment when the tweens would have ended by themselves.
    te.Frames(90);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(a->position(), pos);  // values stay where the kill found them
    EXPECT_EQ(gauge->fill, fill);
    EXPECT_EQ(lastCount, counted);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillOneWithOrWithoutCompletionAndKillByTarget) {
    Transform* a = MakeObject("A");
    Transform* b = MakeObject("B");
    int aDone = 0, bDone = 0;
    Tween ta = Tweens::LocalMoveY(a, 2.f, 1.f).OnComplete([&] { ++aDone; });
    Tween tb = Tweens::LocalMoveY(b, 2.f, 1.f).OnComplete([&] { ++bDone; });
    Tween tb2 = Tweens::Scale(b, 3.f, 1.f);
    te.Frames(10);

    ta.Kill(true);  // jumps to the end and completes now
    EXPECT_EQ(a->localPosition().y, 2.f);
    EXPECT_EQ(aDone, 1);
    ta.Kill(true);  // a second kill changes nothing
    EXPECT_EQ(aDone, 1);

    // By GameObject: every tween of its components (the transform) stops.
    EXPECT_EQ(Tweens::Kill(b->gameObject()), 2);
    const float y = b->localPosition().y;
    te.Frames(60);
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(b->localPosition().y, y);
    EXPECT_FALSE(tb2.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(b));
}

TEST_F(TweenTest, DelayWaitsAndStartValuesAreTakenWhenItEnds) {
    Transform* t = MakeObject();
    t->SetLocalPosition({0, 5, 0});
    // Setting the delay does not fix the start value. If it were taken here, the move would begin
    // from 5 and be at 2.5 halfway, not at the 1 expected below.
    Tweens::LocalMoveY(t, 0.f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    te.Frames(10);
    t->SetLocalPosition({1, 2, 0});  // as a caller placing the item during the delay
    te.Frames(20);                   // 0.5 s: the delay is over, the move begins from y = 2
    EXPECT_NEAR(t->localPosition().y, 2.f, 1e-4f);
    // 15 frames are half of the 0.5 s move, so y has gone from 2 to 1.
    te.Frames(15);
    EXPECT_NEAR(t->localPosition().y, 1.f, 1e-3f);
    EXPECT_EQ(t->localPosition().x, 1.f);  // one axis only
    te.Frames(15);
    EXPECT_EQ(t->localPosition().y, 0.f);
}

TEST_F(TweenTest, EasingEndpointsAndShapes) {
    // Walks the enumeration by number and takes InOutBounce as its last value. A curve added after
    // it is not covered until this bound is moved.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(EaseValue(e, 0.f), 0.f);
        EXPECT_EQ(EaseValue(e, 1.f), 1.f);
        // Times outside 0 to 1 are clamped, so a frame that overshoots the end cannot push the
        // value past it.
        EXPECT_EQ(EaseValue(e, -0.5f), 0.f);
        EXPECT_EQ(EaseValue(e, 1.5f), 1.f);
    }
    struct Mid {
        Ease ease;
        float t, value;
    };
    // The values follow from the formulas. OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, InOutQuad at
    // 0.25 is 2 * 0.25 * 0.25 = 0.125, and InBounce is OutBounce mirrored, hence 1 - 0.765625.
    const Mid mids[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InSine, 0.5f, 1.f - std::cos(Mathf::PI / 4)},
        {Ease::OutSine, 0.5f, std::sin(Mathf::PI / 4)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 1.f - 0.765625f},
    };
    for (const auto& m : mids) {
        SCOPED_TRACE(EaseName(m.ease));
        EXPECT_NEAR(EaseValue(m.ease, m.t), m.value, 1e-4f);
    }
    // Back curves pull away first / overshoot; elastic ones ring past the end.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.f);
    // The curve rings, so one sample could land in a trough. Steps of 0.01 find the highest point
    // instead.
    float highest = 0.f;
    for (float t = 0.f; t < 1.f; t += 0.01f)
        highest = std::max(highest, EaseValue(Ease::OutElastic, t));
    EXPECT_GT(highest, 1.f);

    // Every tween ends exactly on its target whatever the curve; the default is OutQuad.
    Transform* t = MakeObject();
    // No curve is set, so the default applies: halfway, OutQuad gives 0.75, and 0.75 * 8 = 6. A
    // linear default would give 4.
    Tween plain = Tweens::LocalMoveX(t, 8.f, 1.f);
    te.Frames(30);
    EXPECT_NEAR(t->localPosition().x, 6.f, 1e-3f);
    te.Frames(30);
    EXPECT_FALSE(plain.IsActive());
    for (Ease e : {Ease::OutElastic, Ease::InOutBack, Ease::OutBounce, Ease::InExpo}) {
        Transform* o = MakeObject();
        Tweens::LocalMove(o, {0.3f, -7.1f, 2.9f}, 0.37f).SetEase(e);
        // 0.37 s is 22.2 frames, so the tween ends on the 23rd with time to spare. The comparison
        // is exact because the target itself must be stored, not a value computed from the curve.
        te.Frames(23);
        EXPECT_EQ(o->localPosition(), (Vector3{0.3f, -7.1f, 2.9f})) << EaseName(e);
    }
    // An authored curve over normalised time.
    Transform* c = MakeObject();
    Tweens::LocalMoveZ(c, 10.f, 1.f).SetEase([](float x) { return x * x * x; });
    // Half of the time through the cubic gives 0.125, so z is 0.125 * 10 = 1.25.
    te.Frames(30);
    EXPECT_NEAR(c->localPosition().z, 1.25f, 1e-3f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    Transform* scaled = MakeObject("Scaled");
    Transform* unscaled = MakeObject("Unscaled");
    int unscaledDone = 0;
    Tweens::LocalMoveX(scaled, 1.f, 0.5f);
    // The delay has to run on unscaled time as well. With 0.25 s of delay and 0.5 s of movement it
    // ends after 45 frames, within the 60 that run at scale zero.
    Tweens::LocalMoveX(unscaled, 1.f, 0.5f).SetUnscaled().SetDelay(0.25f).OnComplete([&] {
        ++unscaledDone;
    });
    Time::SetTimeScale(0.f);
    te.Frames(60);
    EXPECT_EQ(scaled->localPosition().x, 0.f);
    EXPECT_EQ(unscaled->localPosition().x, 1.f);
    EXPECT_EQ(unscaledDone, 1);
    Time::SetTimeScale(2.f);  // twice as fast on scaled time
    // 15 frames at double speed make 0.5 s of scaled time, the whole duration. The frozen second
    // before must not have counted.
    te.Frames(15);
    EXPECT_EQ(scaled->localPosition().x, 1.f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
    Transform* r = MakeObject("Restart");
    Transform* y = MakeObject("Yoyo");
    Transform* f = MakeObject("Forever");
    int steps = 0, done = 0, yoyoDone = 0, foreverDone = 0;
    Tweens::LocalMoveX(r, 4.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++done; });
    Tweens::LocalMoveX(y, 4.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++yoyoDone; });
    // A count of -1 repeats without end, so OnComplete must not run however long the test goes on.
    Tween forever = Tweens::LocalMoveX(f, 4.f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++foreverDone;
    });

    // Every run lasts 30 frames. The restart tween therefore ends after 90 frames and the yoyo
    // tween, with one run out and one back, after 60.
    te.Frames(30);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(y->localPosition().x, 4.f);  // end of the way out
    te.Frames(15);
    EXPECT_NEAR(r->localPosition().x, 2.f, 1e-3f);  // half of the second run, from the start
    EXPECT_NEAR(y->localPosition().x, 2.f, 1e-3f);  // half of the way back
    te.Frames(15);
    EXPECT_EQ(y->localPosition().x, 0.f);
    EXPECT_EQ(yoyoDone, 1);
    // 90 frames in all. A restart loop ends on its target, while the yoyo tween above came to rest
    // at its start.
    te.Frames(30);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(r->localPosition().x, 4.f);
    // With the 90 before, 690 frames make 23 runs. The check for at least 20 leaves some margin.
    te.Frames(600);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(foreverDone, 0);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_GE(forever.completedLoops(), 20);
}

TEST_F(TweenTest, IntegerCountUpStoresOnlyWhenComplete) {
    // The cash count-up: every update writes the counter, completion stores the reward.
    std::vector<int> shown;
    // Kept apart from the displayed number: the setter only shows values, and the stored sum
    // changes when the count-up completes.
    int stored = 1000;
    Transform* counter = MakeObject("Counter");
    Tweens::Int(counter, 1000, 1500, 2.f, [&](int v) { shown.push_back(v); })
        .SetEase(Ease::Linear)
        .OnComplete([&] { stored += 500; });
    // One frame short of the 2 s. The number is then about 1496 and nothing is stored yet.
    te.Frames(119);
    EXPECT_EQ(stored, 1000);
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.back(), 1500);
    te.Frames(1);
    EXPECT_EQ(stored, 1500);
    // The setter runs once per frame, the last one included, so 2 s make 120 values. Index 59 is
    // the 60th frame, exactly one second, where 1000 + 500 / 2 = 1250.
    ASSERT_EQ(shown.size(), 120u);
    EXPECT_EQ(shown.back(), 1500);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GE(shown.front(), 1000);
    EXPECT_EQ(shown[59], 1250);  // halfway, rounded

    // Killed midway (a scene change or a boost start): the reward is lost, never stored.
    Tweens::Int(counter, 0, 10, 1.f, [](int) {}).OnComplete([&] { stored = -1; });
    te.Frames(10);
    Tweens::KillAll();
    // More frames than the killed tween had left, so a completion that survived the kill would
    // have stored -1.
    te.Frames(100);
    EXPECT_EQ(stored, 1500);
}

TEST_F(TweenTest, JumpsArcAndLandOnTheEnd) {
    struct Case {
        float power;
        int jumps;
    };
    // Covers one hop up, one bent downward by a negative power, and two hops sharing the same
    // duration.
    for (Case c : {Case{2.f, 1}, Case{-1.f, 1}, Case{1.5f, 2}}) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << " jumps " << c.jumps);
        Transform* t = MakeObject();
        t->SetLocalPosition({0, 1, 0});
        Tweens::LocalJump(t, {12, 1, 6}, c.power, c.jumps, 1.2f).SetEase(Ease::Linear);
        // Starts beyond any height reached, so the first frame replaces both.
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 71; ++i) {
            te.Frames(1);
            lowest = std::min(lowest, t->localPosition().y);
            highest = std::max(highest, t->localPosition().y);
            // Index 35 is the 36th of 72 frames. With power 2 and one jump the height is 1 + 2 =
            // 3; with two jumps the item has just landed between the hops and is back at 1.
            if (i == 35) {  // half time: top of a single hop, ground between two
                EXPECT_NEAR(t->localPosition().x, 6.f, 0.01f);
                EXPECT_NEAR(t->localPosition().y, c.jumps == 1 ? 1.f + c.power : 1.f, 0.01f);
            }
        }
        // 71 of 72 frames have run, so the end must not have been reached early. The next frame
        // lands on it exactly.
        EXPECT_NE(t->localPosition(), (Vector3{12, 1, 6}));
        te.Frames(1);
        EXPECT_EQ(t->localPosition(), (Vector3{12, 1, 6}));
        if (c.power > 0) {
            EXPECT_NEAR(highest, 1.f + c.power, 0.01f);
            EXPECT_GE(lowest, 1.f - 1e-5f);
        } else {
            EXPECT_NEAR(lowest, 1.f + c.power, 0.01f);  // the arc bends downward
            EXPECT_LE(highest, 1.f + 1e-5f);
        }
    }
    // World jump under a moved parent lands on the world point.
    Transform* parent = MakeObject("Parent");
    // The parent's offset separates the two spaces: world point 0, 0, 3 is local -5, 0, 3 for the
    // child. A jump that took the end as local would land at x = 5.
    parent->SetPosition({5, 0, 0});
    Transform* child = GameObject::Create("Child", parent)->transform();
    Tweens::Jump(child, {0, 0, 3}, 1.f, 1, 0.5f);
    te.Frames(30);
    EXPECT_EQ(child->position(), (Vector3{0, 0, 3}));
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    GameObject* go = GameObject::Create("Coin");
    auto* gauge = go->AddComponent<Gauge>();
    int updates = 0, completes = 0, sets = 0;
    Tween fill = Tweens::To(
                     gauge, [gauge] { return gauge->fill; },
                     [gauge, &sets](float v) {
                         ++sets;
                         gauge->fill = v;
                     },
                     0.f, 1.f)
                     .OnUpdate([&] { ++updates; })
                     .OnComplete([&] { ++completes; });
    Tween move = Tweens::Move(go->transform(), {0, 0, 9}, 1.f).OnComplete([&] { ++completes; });
    te.Frames(20);
    // One write per frame from the first frame after creation on, which is the baseline for the
    // counts below.
    EXPECT_EQ(sets, 20);
    Object::Destroy(go);
    te.Frames(1);  // destroyed at the end of this frame; this frame still updates it
    // Read after the frame in which the object goes and not right after Destroy, because that
    // frame still writes one more value.
    const int setsAtDeath = sets;
    te.Frames(60);
    EXPECT_EQ(sets, setsAtDeath);
    // The update callback runs once per write, so it must stop at the same count as the setter.
    EXPECT_EQ(updates, setsAtDeath);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(fill.IsActive());
    EXPECT_FALSE(move.IsActive());
    // The handle reports null for a destroyed target, so a caller that keeps the handle can test
    // it before use.
    EXPECT_EQ(fill.target(), nullptr);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    fill.Kill(true);  // a handle outliving its target is harmless
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, BoostStartStopsAllThenItsOwnFillRuns) {
    // A flying coin, then the boost: stop every tween, start the fill, end the boost on it.
    Transform* coin = MakeObject("Coin");
    auto* gauge = MakeObject("Boots")->gameObject()->AddComponent<Gauge>();
    bool coinPaid = false, boostEnded = false;
    Tweens::Move(coin, {0, 5, 0}, 1.f).SetDelay(0.2f).OnComplete([&] { coinPaid = true; });
    // The order matters. KillAll has to come before the new tween is made or it would stop that
    // one too, and the fill must be back at 1 because the getter supplies the start value.
    auto startBoost = [&] {
        Tweens::KillAll();
        gauge->fill = 1.f;
        Tweens::To(
            gauge, [gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 0.f, 7.f)
            .OnComplete([&] { boostEnded = true; });
    };
    // The coin is 0.3 s into its move after the 0.2 s delay, so the kill catches it in flight and
    // its payment must never come.
    te.Frames(30);
    startBoost();
    // 6.9 s is just before the end of the 7 s fill, and the 0.2 s after it carry the clock past
    // the end.
    te.Seconds(6.9);
    EXPECT_FALSE(boostEnded);
    EXPECT_GT(gauge->fill, 0.f);
    te.Seconds(0.2);
    EXPECT_TRUE(boostEnded);
    EXPECT_EQ(gauge->fill, 0.f);
    EXPECT_FALSE(coinPaid);
}

TEST_F(TweenTest, CallbacksCanChainKillAndThrow) {
    Transform* t = MakeObject();
    std::vector<std::string> trace;
    // 0.1 s are 6 frames. The second move is made during the completion of the first and starts on
    // the following frame, so it needs 6 more and the trace has one entry, then two.
    Tweens::LocalMoveX(t, 1.f, 0.1f).OnComplete([&] {
        trace.push_back("first done");
        Tweens::LocalMoveX(t, 2.f, 0.1f).OnComplete([&] { trace.push_back("second done"); });
    });
    // Throws on the third frame, while the move is still running. The exception must be caught and
    // logged and must not keep the other tween from going on.
    Tweens::Delay(nullptr, 0.05f).OnComplete([&] { throw std::runtime_error("designer error"); });
    LogCapture capture;
    te.Frames(6);
    EXPECT_EQ(trace, std::vector<std::string>{"first done"});
    te.Frames(6);
    EXPECT_EQ(trace, (std::vector<std::string>{"first done", "second done"}));
    EXPECT_EQ(t->localPosition().x, 2.f);
    EXPECT_TRUE(capture.Contains("Exception: designer error"));

    // KillAll from inside an update stops the others, also those later in the list.
    Transform* u = MakeObject("U");
    int otherDone = 0;
    // Made before the tween on the other object, so its update comes first and kills a tween that
    // the same pass has not reached yet, along with itself. The list has to survive being emptied
    // while it is walked.
    Tweens::LocalMoveX(t, 0.f, 1.f).OnUpdate([] { Tweens::KillAll(); });
    Tweens::LocalMoveX(u, 3.f, 0.5f).OnComplete([&] { ++otherDone; });
    te.Frames(60);
    EXPECT_EQ(otherDone, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PauseRotateScaleAndNullTransforms) {
    Transform* t = MakeObject();
    Tween rot = Tweens::Rotate(t, {0, 90, 0}, 0.5f);
    Tween scale = Tweens::Scale(t, {2, 3, 4}, 0.5f);
    // Pausing concerns this one tween: the rotation on the same transform finishes meanwhile. A
    // paused tween still counts as active but not as playing.
    scale.Pause();
    te.Frames(30);
    EXPECT_NEAR(t->eulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(t->localScale(), Vector3::one());
    EXPECT_TRUE(scale.IsActive());
    EXPECT_FALSE(scale.IsPlaying());
    scale.Play();
    // The full 0.5 s is needed again from here, because the time spent paused does not count
    // towards the duration.
    te.Frames(30);
    EXPECT_EQ(t->localScale(), (Vector3{2, 3, 4}));
    EXPECT_FALSE(rot.IsActive());

    LogCapture capture;
    // A null transform gives an inactive handle and a logged message. The handle still accepts the
    // chained settings, so callers need no test before SetDelay or OnComplete.
    Tween none = Tweens::LocalMoveY(nullptr, 1.f, 1.f).SetDelay(1.f).OnComplete([] {});
    EXPECT_FALSE(none.IsActive());
    EXPECT_TRUE(capture.Contains("Tweens::LocalMoveY: the transform is null"));
}
