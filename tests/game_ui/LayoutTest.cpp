// Canvas fitting and the row layout of button groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game_ui/ButtonRow.h"
#include "game_ui/CanvasFit.h"
#include "game_ui/UiKit.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(CanvasFitMatch, WidthForNarrowScreensHeightForWideOnes) {
    EXPECT_EQ(CanvasFit::MatchFor(540, 960), 1.f);    // exactly the reference shape
    EXPECT_EQ(CanvasFit::MatchFor(1080, 2400), 0.f);  // a tall phone
    EXPECT_EQ(CanvasFit::MatchFor(1280, 720), 1.f);   // a desktop window
    EXPECT_EQ(CanvasFit::MatchFor(0, 720), 0.5f);
}

TEST(CanvasFit, FollowsTheWindowShapeEveryFrame) {
    testsupport::TestEngine t;
    engine::Screen::SetResolution(1080, 2400);
    engine::GameObject* root = engine::RectTransform::Create("Canvas")->gameObject();
    auto* canvas = root->AddComponent<engine::Canvas>();
    root->AddComponent<CanvasFit>();
    EXPECT_EQ(canvas->matchWidthOrHeight, 0.f) << "set when created";
    engine::Screen::SetResolution(1920, 1080);
    t.Frames(1);
    EXPECT_EQ(canvas->matchWidthOrHeight, 1.f);
}

// Children shown: equal sizes up to maxSize (aspect kept), `spacing` apart, centred; hidden
// children keep their place and are left out.
TEST(ButtonRow, SizesAndCentresTheShownChildren) {
    const struct {
        int shown;
        float rowWidth;
        float w, h;   // expected size of each
        float first;  // expected x of the first
    } cases[] = {
        {3, 1000, 200, 250, -220},     // room to spare: max size
        {6, 1000, 142, 177.5f, -405},  // (1000 - 2 * 24 - 5 * 20) / 6 each
        {1, 100, 52, 65, 0},           // narrower than one: shrinks inside the margins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + " in " + std::to_string(c.rowWidth));
        testsupport::TestEngine t;
        engine::GameObject* canvas = UiKit::Object(nullptr, "Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform* row =
            UiKit::Element(canvas, "Row", UiKit::kCenter, {0, 0}, {c.rowWidth, 300});
        auto* layout = row->gameObject()->AddComponent<ButtonRow>();
        layout->maxSize = {200, 250};
        layout->spacing = 20;
        std::vector<engine::RectTransform*> children;
        for (int i = 0; i < 7; ++i)
            children.push_back(UiKit::Element(row->gameObject(), "B" + std::to_string(i),
                                              UiKit::kCenter, {999, 999}, {10, 10}));
        // The first child is hidden: the shown ones are 1..shown.
        children[0]->gameObject()->SetActive(false);
        for (int i = c.shown + 1; i < 7; ++i) children[i]->gameObject()->SetActive(false);
        t.Frames(1);

        EXPECT_EQ(children[0]->anchoredPosition(), (engine::Vector2{999, 999}));
        for (int i = 1; i <= c.shown; ++i) {
            SCOPED_TRACE(i);
            const float x = c.first + (i - 1) * (c.w + 20);
            EXPECT_NEAR(children[i]->anchoredPosition().x, x, 1e-3f);
            EXPECT_NEAR(children[i]->sizeDelta().x, c.w, 1e-3f);
            EXPECT_NEAR(children[i]->sizeDelta().y, c.h, 1e-3f);
        }
    }
}

}  // namespace
