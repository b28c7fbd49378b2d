// The panel animation's timeline, sampled frame by frame on the engine's tweens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game_ui/PanelAnimation.h"
#include "game_ui/UiKit.h"
#include "tests/support/TestEngine.h"

namespace {

// Builds a small panel of a backdrop, a content object with three items that pop in turn, and one
// late item. The tests open or close it through PanelAnimation and step the engine to see the
// scales change.
class PanelAnimationTest : public ::testing::Test {
protected:
    PanelAnimationTest() {
        // The tweens are attached to this engine before any animation starts, so that the frames
        // run by the tests move them.
        engine::Tweens::Install(t.engine());
        engine::GameObject* canvas = UiKit::Object(nullptr, "Canvas");
        canvas->AddComponent<engine::Canvas>();
        parts.background = UiKit::Backdrop(canvas, 0.6f);
        engine::GameObject* content = UiKit::Object(canvas, "Content");
        parts.content = content->transform();
        for (int i = 0; i < 3; ++i)
            parts.sequential.push_back(UiKit::Element(content, "Item" + std::to_string(i),
                                                      UiKit::kCenter, {0, 0}, {10, 10})
                                           ->transform());
        parts.latePop =
            UiKit::Element(content, "Late", UiKit::kCenter, {0, 0}, {10, 10})->transform();
        settings.openDelay = 0.2f;  // the rest: the dino panels' defaults
    }

    // Reads x alone, which stands for the whole scale as long as parts are scaled evenly.
    static float Scale(engine::Transform* tr) { return tr->localScale().x; }

    // Runs frames for `seconds`, recording when each part is first above 0, the largest scale it
    // reached and when it first settled at 1.
    struct Trace {
        // A time of -1 means not seen yet. It lets Run record the first occurrence and ignore
        // later ones.
        float start = -1, settled = -1, peak = 0;
    };
    // Steps one frame at a time and samples after it, so recorded times are relative to the call
    // and rounded up to a frame. Results in `out` have the same order as `watched`; earlier
    // contents are discarded.
    void Run(double seconds, std::vector<engine::Transform*> watched, std::vector<Trace>& out) {
        out.assign(watched.size(), {});
        const double t0 = engine::Time::time();
        // The small slack keeps rounding in the summed time from adding one more frame.
        while (engine::Time::time() - t0 < seconds - 1e-6) {
            t.Frames(1);
            const float now = static_cast<float>(engine::Time::time() - t0);
            for (size_t i = 0; i < watched.size(); ++i) {
                const float s = Scale(watched[i]);
                Trace& tr = out[i];
                if (s > 0 && tr.start < 0) tr.start = now;
                // The comparison is exact on purpose. A pop passes through 1 on its way to the
                // overshoot, and a tolerance would easily take that crossing for the end.
                if (s == 1.f && tr.settled < 0) tr.settled = now;
                tr.peak = std::max(tr.peak, s);
            }
        }
    }

    testsupport::TestEngine t;
    PanelAnimation::Parts parts;
    PanelAnimation::Settings settings;
};

TEST_F(PanelAnimationTest, OpensInOrderAndEndsVisible) {
    PanelAnimation::Open(parts, settings);
    EXPECT_EQ(Scale(parts.content), 0.f) << "content starts hidden";
    EXPECT_EQ(parts.background->color.a, 0.f);
    for (engine::Transform* tr : parts.sequential) EXPECT_EQ(Scale(tr), 0.f);
    EXPECT_EQ(Scale(parts.latePop), 0.f);

    std::vector<engine::Transform*> watched = {parts.content, parts.sequential[0],
                                               parts.sequential[1], parts.sequential[2],
                                               parts.latePop};
    std::vector<Trace> trace;
    Run(PanelAnimation::OpenDuration(parts, settings) + 0.1, watched, trace);

    const float frame = static_cast<float>(testsupport::TestEngine::kFrame);
    // Follows the order of `watched`. Content starts after the 0.2 open delay and takes 0.5, so
    // the first item starts at 0.7. It ends at 0.85, and a gap of 0.1 puts the second at 0.95;
    // that one ends at 1.1, which puts the third at 1.2.
    const struct {
        const char* part;
        float start, length;
    } expected[] = {
        {"content", 0.2f, 0.5f},        {"sequential 0", 0.7f, 0.15f},
        {"sequential 1", 0.95f, 0.15f},  // a delay of 0.1 after the one before ended
        {"sequential 2", 1.2f, 0.15f},  {"late", 2.2f, 0.15f},
    };
    for (size_t i = 0; i < watched.size(); ++i) {
        SCOPED_TRACE(expected[i].part);
        // A start is noticed on the first sampled frame with a scale above 0, so it can lag the
        // timeline slightly; the margin is two and a half frames.
        EXPECT_NEAR(trace[i].start, expected[i].start, 2.5f * frame);
        EXPECT_NEAR(trace[i].settled, expected[i].start + expected[i].length, 2.5f * frame);
        EXPECT_GT(trace[i].peak, 1.1f) << "pops past its size";
        // Samples may fall on either side of the true peak, so the peak is bounded from below
        // loosely and from above by the configured overshoot.
        EXPECT_LE(trace[i].peak, settings.popScaleFact + 1e-4f);
        EXPECT_EQ(Scale(watched[i]), 1.f);
    }
    EXPECT_FLOAT_EQ(parts.background->color.a, settings.bgFade);
    // The late pop is the last to finish: 2.2 + 0.15 = 2.35.
    EXPECT_FLOAT_EQ(PanelAnimation::OpenDuration(parts, settings), 2.35f);
}

TEST_F(PanelAnimationTest, ClosingMidwayStopsTheOpeningAndHidesTheContent) {
    PanelAnimation::Open(parts, settings);
    // At 0.45 the content is between its start at 0.2 and its end at 0.7, while the first item
    // would not start before 0.7.
    t.Seconds(0.45);  // the content is popping, nothing else has started
    ASSERT_GT(Scale(parts.content), 0.f);
    ASSERT_GT(parts.background->color.a, 0.f);
    PanelAnimation::Close(parts, settings);
    t.Seconds(settings.closeTime + 0.05);
    EXPECT_EQ(Scale(parts.content), 0.f);
    EXPECT_EQ(parts.background->color.a, 0.f);
    // The full opening lasts 2.35, so a pop left over from it would have shown up within these 3
    // seconds.
    t.Seconds(3.0);  // long past the late pop
    EXPECT_EQ(Scale(parts.content), 0.f) << "the opening does not come back";
    for (engine::Transform* tr : parts.sequential) EXPECT_EQ(Scale(tr), 0.f);
    EXPECT_EQ(Scale(parts.latePop), 0.f);

    // Opening again starts from nothing and ends open.
    PanelAnimation::Open(parts, settings);
    t.Seconds(PanelAnimation::OpenDuration(parts, settings) + 0.1);
    EXPECT_EQ(Scale(parts.content), 1.f);
    EXPECT_EQ(Scale(parts.latePop), 1.f);
    EXPECT_FLOAT_EQ(parts.background->color.a, settings.bgFade);
}

// The curve takes progress from 0 to 1 and the overshoot factor. It peaks at 0.6 and must give
// exactly 0 and 1 at its ends, which the animation tests rely on when they compare scales exactly.
TEST(PanelAnimationPop, RisesToTheOvershootThenSettles) {
    EXPECT_EQ(PanelAnimation::Pop(0.f, 1.2f), 0.f);
    EXPECT_FLOAT_EQ(PanelAnimation::Pop(0.6f, 1.2f), 1.2f);
    EXPECT_EQ(PanelAnimation::Pop(1.f, 1.2f), 1.f);
    float last = 0;
    for (int i = 1; i <= 60; ++i) {  // rising all the way to the peak
        const float v = PanelAnimation::Pop(i * 0.01f, 1.2f);
        EXPECT_GT(v, last) << i;
        last = v;
    }
    // `last` still holds the peak from 0.6, so the first comparison already demands a drop at
    // 0.61.
    for (int i = 61; i <= 100; ++i) {  // and falling after it
        const float v = PanelAnimation::Pop(i * 0.01f, 1.2f);
        EXPECT_LT(v, last) << i;
        last = v;
    }
}

}  // namespace
