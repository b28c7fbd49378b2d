/*
 * Runs tweens on an image's fill, the alpha of an image and of a canvas group, and the position
 * and size of a rectangle. A test builds its elements on a canvas, starts the tweens and steps
 * simulated time before reading the values back. Waits are longer than the tweens where an exact
 * end value is expected, and half the length where progress is sampled. Ended tweens, destroyed
 * targets and null targets are covered too.
 */
#include <gtest/gtest.h>

#include "engine/anim/Tweens.h"
#include "engine/core/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

using UiTweensTest = UiTest;

TEST_F(UiTweensTest, FillRunsDownAndCompletesAtItsEnd) {
    Image* boost = ImageAt(MakeCanvas(), "BootsFillimage", {}, {100, 100});
    boost->type = Image::Type::Filled;
    int completed = 0;
    UiTweens::FillAmount(boost, 0.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // Half of a linear one second run from 1 to 0 leaves 0.5; the tolerance allows for time moving
    // in whole frames.
    t.Seconds(0.5);
    EXPECT_NEAR(boost->fillAmount(), 0.5f, 0.03f);
    EXPECT_EQ(completed, 0);
    t.Seconds(0.6);
    EXPECT_EQ(boost->fillAmount(), 0.f);
    EXPECT_EQ(completed, 1);

    // The image going away stops its tween without a callback.
    UiTweens::FillAmount(boost, 1.f, 1.f).OnComplete([&] { ++completed; });
    Object::Destroy(boost->gameObject());
    t.Seconds(1.5);
    EXPECT_EQ(completed, 1);
    // The wait outlasts the tween's one second, so a tween that had survived its image would have
    // called back by now.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(UiTweensTest, FadesAndMovesOfElements) {
    Canvas* canvas = MakeCanvas();
    Image* bg = ImageAt(canvas, "blackFadedBg", {}, {100, 100});
    bg->color = {0, 0, 0, 0};
    auto* group = bg->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    RectTransform* icon = Element(canvas, "Icon", {-340, 0}, {50, 50});
    UiTweens::Fade(bg, 0.3f, 0.5f).SetEase(Ease::Linear);
    UiTweens::Fade(group, 1.f, 0.5f);
    UiTweens::AnchorPos(icon, {340, 0}, 0.5f).SetEase(Ease::Linear);
    UiTweens::SizeDelta(icon, {100, 100}, 0.5f);
    t.Seconds(0.6);
    EXPECT_FLOAT_EQ(bg->color.a, 0.3f);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_EQ(icon->anchoredPosition(), (Vector2{340, 0}));
    // The anchored offset is measured from a centre at x = 540, so the icon ends at 880.
    EXPECT_NEAR(icon->screenCenter().x, 540 + 340, 1e-3f);
    EXPECT_EQ(icon->sizeDelta(), (Vector2{100, 100}));

    LogCapture log;
    EXPECT_FALSE(UiTweens::FillAmount(nullptr, 0.f, 1.f));
    EXPECT_TRUE(log.ContainsSubstring("FillAmount without a target"));
}

}  // namespace
