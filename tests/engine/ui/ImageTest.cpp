/*
 * Checks how an image decides which part of its sprite shows: the clamped fill amount, the polygon
 * cut out for each fill method, and the size and aspect taken from the sprite catalog. Fill
 * polygons and content rectangles are expressed in a unit square, with y pointing up, so the
 * expected values are fractions of the image. The fill tests set an image's fields and then read
 * `FillFan()`, measuring the result by its bounds or its area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/ui/SpriteCatalog.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

using ImageTest = UiTest;

// Shoelace formula: sums the cross products of neighbouring points and halves the total. The
// modulo joins the last point back to the first, and the absolute value makes clockwise and
// counter-clockwise polygons count alike. An empty polygon gives 0.
float Area(const std::vector<Vector2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2 p = poly[i], q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

TEST_F(ImageTest, FillAmountIsClampedToZeroToOne) {
    Image* img = ImageAt(MakeCanvas(), "Bar", {}, {100, 20});
    // NaN needs a rule of its own, because it compares false with both bounds and can slip through
    // an ordinary clamp; it has to end as 0. The infinities go to the nearer bound like other
    // values out of range.
    const struct {
        float in, out;
    } cases[] = {{-0.5f, 0},
                 {0, 0},
                 {0.25f, 0.25f},
                 {1, 1},
                 {3, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 1},
                 {-std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        img->SetFillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << "input " << c.in;
    }
}

struct FanCase {
    Image::FillMethod method;
    // What the number means depends on the method: for Horizontal 0 is left and 1 is right, for
    // Vertical 0 is bottom and 1 is top, and for Radial360 0 is bottom, 1 is right and 2 is top.
    int origin;
    bool clockwise;
    float amount;
    float minX, maxX, minY, maxY;  // bounds of the visible part
};

TEST_F(ImageTest, FilledImagesShowTheFilledPartOnly) {
    using M = Image::FillMethod;
    // In the last case the sweep starts along the bottom edge from the lower left corner and
    // covers a third of 90 degrees. Its 30 degree ray meets the right side at tan(30°), about
    // 0.577, which is the greatest y. For Radial180 the centre is the middle of the bottom edge,
    // so half of the turn from the left covers the left half.
    const FanCase cases[] = {
        {M::Horizontal, 0, true, 0.3f, 0, 0.3f, 0, 1},
        {M::Horizontal, 1, true, 0.3f, 0.7f, 1, 0, 1},
        {M::Vertical, 0, true, 0.6f, 0, 1, 0, 0.6f},
        {M::Vertical, 1, true, 0.6f, 0, 1, 0.4f, 1},
        // From the bottom, clockwise: down, then left, up to the top: the left half.
        {M::Radial360, 0, true, 0.5f, 0, 0.5f, 0, 1},
        {M::Radial360, 0, false, 0.5f, 0.5f, 1, 0, 1},
        {M::Radial360, 2, true, 0.25f, 0.5f, 1, 0.5f, 1},   // from the top, clockwise: top right
        {M::Radial360, 1, true, 0.125f, 0.5f, 1, 0, 0.5f},  // from the right: down to the corner
        {M::Radial180, 0, true, 0.5f, 0, 0.5f, 0, 1},
        {M::Radial90, 0, false, 1.f / 3, 0, 1, 0, std::tan(30.f * Mathf::Deg2Rad)},
    };
    for (const FanCase& c : cases) {
        SCOPED_TRACE("method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                     std::to_string(c.origin) + (c.clockwise ? " cw " : " ccw ") +
                     std::to_string(c.amount));
        // A bare image without a game object is enough, as the polygon depends on the fields set
        // here.
        Image img;
        img.type = Image::Type::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.SetFillAmount(c.amount);
        const auto fan = img.FillFan();
        ASSERT_GE(fan.size(), 3u);
        // The bounds start inside out, minimum at 1 and maximum at 0, so the first point in the
        // unit square already sets them.
        float x0 = 1, x1 = 0, y0 = 1, y1 = 0;
        for (Vector2 p : fan) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        EXPECT_NEAR(x0, c.minX, 1e-4f);
        EXPECT_NEAR(x1, c.maxX, 1e-4f);
        EXPECT_NEAR(y0, c.minY, 1e-4f);
        EXPECT_NEAR(y1, c.maxY, 1e-4f);
    }
}

TEST_F(ImageTest, RadialFillCoversItsShareOfTheSquare) {
    // Each eighth of a turn from the centre covers an eighth of the square; between those the
    // covered share follows the tangent, so test at eighths and at the full turn.
    for (int origin = 0; origin < 4; ++origin)
        for (int eighths = 1; eighths <= 8; ++eighths)
            for (bool cw : {true, false}) {
                Image img;
                img.type = Image::Type::Filled;
                img.fillMethod = Image::FillMethod::Radial360;
                img.fillOrigin = origin;
                img.fillClockwise = cw;
                img.SetFillAmount(eighths / 8.f);
                // An eighth of a turn is a right triangle with legs of 0.5 and so an area of
                // 0.125. Three eighths give 0.375 whichever side the fill starts from and
                // whichever way it turns.
                EXPECT_NEAR(Area(img.FillFan()), eighths / 8.f, 1e-4f)
                    << "origin " << origin << " eighths " << eighths << " cw " << cw;
            }
    Image img;
    img.type = Image::Type::Filled;
    // A fill of 0 yields no points at all, not a flat polygon. The amount is still 0 when the type
    // changes below, and the whole square comes back.
    img.SetFillAmount(0);
    EXPECT_TRUE(img.FillFan().empty());
    img.type = Image::Type::Simple;  // only filled images cut the sprite
    EXPECT_NEAR(Area(img.FillFan()), 1.f, 1e-6f);
}

TEST_F(ImageTest, NativeSizeAndPreservedAspectUseTheSpriteCatalog) {
    ASSERT_TRUE(SpriteCatalog::Register("trophy_gold", {200, 100}));
    Image* img = ImageAt(MakeCanvas(), "Trophy", {}, {100, 100});
    img->sprite = "trophy_gold";
    img->preserveAspect = true;
    const UiRect c = img->contentRect();  // wide sprite in a square: a centred band
    // The sprite is twice as wide as high, so in a square it takes the full width and half the
    // height. The other half is split evenly above and below: y = (1 - 0.5) / 2 = 0.25.
    EXPECT_NEAR(c.y, 0.25f, 1e-6f);
    EXPECT_NEAR(c.height, 0.5f, 1e-6f);
    EXPECT_NEAR(c.width, 1.f, 1e-6f);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{200, 100}));
    // At native size the rectangle has the sprite's own 2:1 shape, so keeping the aspect no longer
    // leaves a margin.
    EXPECT_EQ(img->contentRect(), (UiRect{0, 0, 1, 1}));

    LogCapture log;
    img->sprite = "missing";
    img->SetNativeSize();
    EXPECT_TRUE(log.ContainsSubstring("native size of sprite 'missing' is unknown"));
    // An unknown sprite is reported and the size set before stays as it was.
    EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{200, 100}));
    // A size with a zero side is refused, and the failed registration leaves no entry behind.
    EXPECT_FALSE(SpriteCatalog::Register("bad", {0, 10}));
    EXPECT_FALSE(SpriteCatalog::Find("bad"));
}

}  // namespace
