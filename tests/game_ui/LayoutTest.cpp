// Canvas fitting and the row layout of button groups.
#include <gtest/gtest.h>

#include <algorithm>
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

// More children than maxPerRow wrap into rows of nearly equal length from the top; the bottom
// row keeps the single row's place, and the header moves to sit above the top row. With
// scaleToFit each child keeps maxSize and is scaled instead.
TEST(ButtonRow, WrapsIntoRowsThatGrowUpwardWithTheHeaderAbove) {
    const struct {
        int shown, perRow;
        bool scale;
        std::vector<int> rowOf;  // expected row (0 = bottom) of each child
    } cases[] = {
        {4, 5, false, {0, 0, 0, 0}},
        {9, 5, false, {1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {7, 6, true, {1, 1, 1, 1, 0, 0, 0}},
        {10, 5, true, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + " by " + std::to_string(c.perRow));
        testsupport::TestEngine t;
        engine::GameObject* canvas = UiKit::Object(nullptr, "Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::RectTransform* row =
            UiKit::Element(canvas, "Row", UiKit::kCenter, {0, -30}, {1000, 300});
        engine::RectTransform* header =
            UiKit::Element(canvas, "Header", UiKit::kCenter, {0, 500}, {400, 60});
        auto* layout = row->gameObject()->AddComponent<ButtonRow>();
        layout->maxSize = {200, 250};
        layout->spacing = 20;
        layout->rowSpacing = 16;
        layout->maxPerRow = c.perRow;
        layout->scaleToFit = c.scale;
        layout->header = header;
        layout->headerGap = 10;
        std::vector<engine::RectTransform*> children;
        for (int i = 0; i < c.shown; ++i)
            children.push_back(UiKit::Element(row->gameObject(), "B" + std::to_string(i),
                                              UiKit::kCenter, {0, 0}, {10, 10}));
        t.Frames(1);
        const int rows = c.rowOf.front() + 1;
        EXPECT_EQ(layout->rows(), rows);
        const int widest = (c.shown + rows - 1) / rows;
        const float w = std::min(200.f, (1000.f - 48.f - 20.f * (widest - 1)) / widest);
        const float h = 250.f * w / 200.f;
        for (int i = 0; i < c.shown; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(children[i]->anchoredPosition().y, c.rowOf[i] * (h + 16.f), 1e-3f);
            const float drawn =
                children[i]->sizeDelta().x * children[i]->transform()->localScale().x;
            EXPECT_NEAR(drawn, w, 1e-3f);
            if (c.scale) {
                EXPECT_EQ(children[i]->sizeDelta(), (engine::Vector2{200, 250}));
            }
        }
        // Rows are centred and keep their order left to right.
        for (int i = 1; i < c.shown; ++i) {
            if (c.rowOf[i] == c.rowOf[i - 1]) {
                EXPECT_GT(children[i]->anchoredPosition().x, children[i - 1]->anchoredPosition().x);
            }
        }
        const float top = -30.f + (rows - 1) * (h + 16.f) + h / 2.f;
        EXPECT_NEAR(header->anchoredPosition().y, top + 10.f + 30.f, 1e-3f);
    }
}

}  // namespace
