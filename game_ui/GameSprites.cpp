/*
 * Draws a fixed set of icons from signed distance functions and offers them to SpriteArt by name.
 * Each table entry pairs a name with a function that stacks fills and cuts on a Painter, where
 * std::min of several distances gives the union of their shapes. Registration hands over a
 * callback per icon; when it is called with a size, it runs the drawing at that size and converts
 * the float layers to RGBA bytes. Shapes are given in a unit square, so one description serves
 * different bitmap sizes.
 */
#include "game_ui/GameSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/ui/SpriteArt.h"

namespace {

// ---- signed distances in the icon's unit square (y up), negative inside ----------------------

struct P {
    float x, y;
};
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
float Dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
float Len(P a) {
    return std::sqrt(Dot(a, a));
}

// Zero on the rim: a point 0.3 from the centre of a circle of radius 0.2 gives 0.1, outside by
// that much.
float Circle(P p, P c, float r) {
    return Len(p - c) - r;
}

// hw and hh are half extents and already include the rounding. The box is first shrunk by round
// and the final subtraction grows it back with round corners. With hw 0.2 and round 0.05, a point
// 0.3 to the right of the centre gives 0.15 - 0.05 = 0.1. A round equal to the smaller half extent
// turns the short sides into half circles.
float Box(P p, P c, float hw, float hh, float round = 0.f, float angleDeg = 0.f) {
    P d = p - c;
    if (angleDeg != 0.f) {
        // The sample is turned by the opposite angle instead of the box, so a positive angleDeg
        // turns the drawn box counter-clockwise.
        const float a = -angleDeg * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
        d = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    const float qx = std::fabs(d.x) - hw + round, qy = std::fabs(d.y) - hh + round;
    // The first term measures distance outside the shrunk box, the second the negative depth
    // inside it; one of them is zero at every point.
    return Len({std::max(qx, 0.f), std::max(qy, 0.f)}) + std::min(std::max(qx, qy), 0.f) - round;
}

float Segment(P p, P a, P b, float r) {
    const P pa = p - a, ba = b - a;
    // h is how far along the segment the nearest point lies. Clamping it to the ends gives the
    // stroke round caps, and the tiny floor keeps the division defined when both ends coincide,
    // which leaves a circle.
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.f, 1.f);
    return Len({pa.x - ba.x * h, pa.y - ba.y * h}) - r;
}

// Needs at least one point, since v[0] is read at once. The outline closes itself, may be concave
// and may run in either direction, because the sign comes from counting edge crossings rather than
// from winding.
float Polygon(P p, std::initializer_list<P> pts) {
    const P* v = pts.begin();
    const size_t n = pts.size();
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.f;
    // j trails i by one and starts at the last point, so the first pass handles the closing edge.
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const float h = std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-9f), 0.f, 1.f);
        const P b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, Dot(b, b));
        // An edge counts when it spans the height of p and passes on the tested side; each such
        // crossing flips the sign, and an odd number means inside. Pairing >= with < keeps a
        // vertex shared by a rising pair of edges from being counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // The loop compares squared distances, so one square root at the end is enough.
    return s * std::sqrt(d);
}

// thickness is the full width, centred on r: radius 0.4 with thickness 0.1 covers 0.35 to 0.45.
float Ring(P p, P c, float r, float thickness) {
    return std::fabs(Len(p - c) - r) - thickness * 0.5f;
}

// A ring between two angles (degrees, counter-clockwise from +x).
float Arc(P p, P c, float r, float thickness, float fromDeg, float toDeg) {
    const P d = p - c;
    // atan2 gives -180 to 180, and the loop then lifts the angle to fromDeg or above. For an arc
    // from 90 to 360, a point at -45 becomes 315 and falls within the span. Angles are only
    // raised, so a span has to start at -180 or higher.
    float a = std::atan2(d.y, d.x) * 180.f / 3.14159265f;
    while (a < fromDeg) a += 360.f;
    if (a <= toDeg) return Ring(p, c, r, thickness);
    // Beyond the span the nearest part is one of the two ends, each treated as a circle as wide as
    // the stroke, which rounds the arc's tips.
    const auto end = [&](float deg) {
        const float t = deg * 3.14159265f / 180.f;
        return Len(p - P{c.x + std::cos(t) * r, c.y + std::sin(t) * r}) - thickness * 0.5f;
    };
    return std::min(end(fromDeg), end(toDeg));
}

// Positive angles turn the point counter-clockwise.
P Rotate(P p, float deg) {  // about the centre of the square
    const float a = deg * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
    const P d{p.x - 0.5f, p.y - 0.5f};
    return {0.5f + d.x * cs - d.y * sn, 0.5f + d.x * sn + d.y * cs};
}

// ---- painting -------------------------------------------------------------------------------

// Layers paint a grey level (tinted later by the image colour) over what is there; cuts make
// holes. Coverage is anti-aliased over one pixel.
struct Painter {
    int n;
    // Both layers are row by row from the top. A fresh canvas is white but fully transparent, so
    // the white does not show.
    std::vector<float> grey, alpha;
    // The current sample point, set by Each before every callback and read by Fill and Cut.
    P p{};
    // Width of one pixel in unit-square terms, used to turn distances into pixels.
    float px = 1.f;
    explicit Painter(int size)
        : n(size), grey(size * size, 1.f), alpha(size * size, 0.f), px(1.f / size) {}
    template <class F>
    void Each(F&& f) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples pixel centres and flips y, because rows run downwards while shapes are
                // described with y up. In a 4-pixel bitmap the first pixel samples (0.125, 0.875).
                p = {(x + 0.5f) / n, 1.f - (y + 0.5f) / n};
                f(static_cast<size_t>(y) * n + x);
            }
    }
    // An edge running through the pixel's centre gives 0.5. Coverage reaches 1 half a pixel inside
    // and 0 half a pixel outside; a quarter pixel outside gives 0.25.
    float Cover(float d) const { return std::clamp(0.5f - d / px, 0.f, 1.f); }
    // Paints the shape over earlier layers. Pixels it does not reach are left alone, so they do
    // not take on this layer's grey.
    template <class F>
    void Fill(F&& sdf, float value = 1.f) {
        Each([&](size_t i) {
            const float c = Cover(sdf(p));
            if (c <= 0.f) return;
            // A still transparent pixel takes the value outright. Mixing with the initial white
            // would give a dark shape a pale fringe: 0.3 at half coverage would become 0.65. This
            // must read alpha before the next statement raises it.
            grey[i] = alpha[i] > 0.f ? grey[i] + (value - grey[i]) * c : value;
            // Coverage builds up without passing 1: a half-covered layer over another half-covered
            // one gives 0.5 + 0.5 * 0.5 = 0.75.
            alpha[i] = alpha[i] + (1.f - alpha[i]) * c;
        });
    }
    // Lowers alpha only and leaves the grey as it is. A cut affects just the layers painted before
    // it, so a later Fill can cover the hole again.
    template <class F>
    void Cut(F&& sdf) {
        Each([&](size_t i) { alpha[i] *= 1.f - Cover(sdf(p)); });
    }
};

using Draw = void (*)(Painter&);

// The drawing is a plain function pointer, so the lambdas in the table must not capture anything.
// The lambdas passed to Fill and Cut are templates' arguments and may.
struct IconDef {
    const char* name;
    Draw draw;
};

constexpr float kDark = 0.3f;  // tyres, tracks: dark under any tint
constexpr float kMid = 0.72f;  // details

// Rotating the sample by -deg turns the drawn arrow by +deg. For 90, the sample (0.5, 0.86) maps
// to the tip at (0.86, 0.5), so the arrow points up.
void Arrow(Painter& g, float deg) {
    g.Fill([=](P p) {
        p = Rotate(p, -deg);
        return std::min(Segment(p, {0.18f, 0.5f}, {0.6f, 0.5f}, 0.08f),
                        Polygon(p, {{0.5f, 0.22f}, {0.86f, 0.5f}, {0.5f, 0.78f}}));
    });
}

// The hub is painted second, over the tyre. Where a vehicle calls this relative to its body
// decides which of them lies on top.
void Wheel(Painter& g, P c, float r) {
    g.Fill([=](P p) { return Circle(p, c, r); }, kDark);
    g.Fill([=](P p) { return Circle(p, c, r * 0.45f); }, kMid);
}

// Within an entry the order of calls is the order of painting. Names and Register both walk this
// table, so a new row is enough to add an icon.
const IconDef kIcons[] = {
    {"ring", [](Painter& g) { g.Fill([](P p) {
                                  return Ring(p, {0.5f, 0.5f}, 0.4f, 0.1f);
                              }); }},
    {"star",
     [](Painter& g) {
         g.Fill([](P p) {
             const float r1 = 0.47f, r2 = 0.2f;
             P v[10];
             // Ten corners 36 degrees apart, alternating between the outer and inner radius,
             // starting straight up. The first lands at (0.5, 0.95), from 0.48 + 0.47.
             for (int i = 0; i < 10; ++i) {
                 const float a = (90.f + i * 36.f) * 3.14159265f / 180.f;
                 const float r = i % 2 ? r2 : r1;
                 v[i] = {0.5f + std::cos(a) * r, 0.48f + std::sin(a) * r};
             }
             // Polygon takes an initializer_list, which cannot be built from an array, so the
             // corners are spelt out.
             return Polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
         });
     }},
    {"heart",
     [](Painter& g) {
         g.Fill([](P p) {
             // Two circles make the lobes, and the polygon fills the space between them down to
             // the point.
             return std::min(
                 {Circle(p, {0.34f, 0.62f}, 0.19f), Circle(p, {0.66f, 0.62f}, 0.19f),
                  Polygon(p, {{0.17f, 0.57f}, {0.5f, 0.14f}, {0.83f, 0.57f}, {0.5f, 0.62f}})});
         });
     }},
    {"coin",
     [](Painter& g) {
         g.Fill([](P p) { return Circle(p, {0.5f, 0.5f}, 0.46f); });
         // An inner rim from 0.325 to 0.375, darker than the disc below it.
         g.Fill([](P p) { return Ring(p, {0.5f, 0.5f}, 0.35f, 0.05f); }, kMid);
         g.Fill([](P p) { return Box(p, {0.5f, 0.5f}, 0.06f, 0.2f, 0.03f); }, kMid);
     }},
    {"cash",
     [](Painter& g) {
         g.Fill([](P p) { return Box(p, {0.5f, 0.5f}, 0.46f, 0.27f, 0.05f); });
         // Inset by 0.08 on both axes, so an even band of the white layer stays visible as a
         // border.
         g.Fill([](P p) { return Box(p, {0.5f, 0.5f}, 0.38f, 0.19f, 0.03f); }, 0.86f);
         g.Fill([](P p) { return Circle(p, {0.5f, 0.5f}, 0.13f); }, kMid);
     }},
    {"lock",
     [](Painter& g) {
         // The half ring ends at x = 0.5 - 0.19 and 0.5 + 0.19, where the two legs begin. Their
         // radius of 0.045 is half the ring's thickness, so the joins do not step.
         g.Fill([](P p) { return Arc(p, {0.5f, 0.58f}, 0.19f, 0.09f, 0.f, 180.f); });
         g.Fill([](P p) { return Segment(p, {0.31f, 0.58f}, {0.31f, 0.45f}, 0.045f); });
         g.Fill([](P p) { return Segment(p, {0.69f, 0.58f}, {0.69f, 0.45f}, 0.045f); });
         // The body reaches up to 0.55 and hides the lower ends of the legs at 0.45.
         g.Fill([](P p) { return Box(p, {0.5f, 0.33f}, 0.29f, 0.22f, 0.05f); });
         // The keyhole comes last because it must go through the finished body.
         g.Cut([](P p) {
             return std::min(Circle(p, {0.5f, 0.36f}, 0.06f), Box(p, {0.5f, 0.27f}, 0.025f, 0.07f));
         });
     }},
    {"play",
     [](Painter& g) {
         g.Fill([](P p) { return Polygon(p, {{0.3f, 0.18f}, {0.3f, 0.82f}, {0.84f, 0.5f}}); });
     }},
    {"pause",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(Box(p, {0.34f, 0.5f}, 0.1f, 0.32f, 0.03f),
                             Box(p, {0.66f, 0.5f}, 0.1f, 0.32f, 0.03f));
         });
     }},
    {"arrow_right", [](Painter& g) { Arrow(g, 0); }},
    {"arrow_up", [](Painter& g) { Arrow(g, 90); }},
    {"arrow_left", [](Painter& g) { Arrow(g, 180); }},
    {"arrow_down", [](Painter& g) { Arrow(g, 270); }},
    {"check",
     [](Painter& g) {
         g.Fill([](P p) {
             // Both strokes share the point (0.4, 0.28), and their round caps merge there into a
             // smooth corner.
             return std::min(Segment(p, {0.18f, 0.52f}, {0.4f, 0.28f}, 0.08f),
                             Segment(p, {0.4f, 0.28f}, {0.84f, 0.74f}, 0.08f));
         });
     }},
    {"cross",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(Segment(p, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.08f),
                             Segment(p, {0.22f, 0.78f}, {0.78f, 0.22f}, 0.08f));
         });
     }},
    {"plus",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(Segment(p, {0.5f, 0.18f}, {0.5f, 0.82f}, 0.08f),
                             Segment(p, {0.18f, 0.5f}, {0.82f, 0.5f}, 0.08f));
         });
     }},
    {"minus",
     [](Painter& g) {
         g.Fill([](P p) { return Segment(p, {0.18f, 0.5f}, {0.82f, 0.5f}, 0.08f); });
     }},
    {"menu",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min({Segment(p, {0.2f, 0.28f}, {0.8f, 0.28f}, 0.06f),
                              Segment(p, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.06f),
                              Segment(p, {0.2f, 0.72f}, {0.8f, 0.72f}, 0.06f)});
         });
     }},
    {"gear",
     [](Painter& g) {
         g.Fill([](P p) {
             float d = Circle(p, {0.5f, 0.5f}, 0.3f);
             // Eight bars cross the centre at steps of 22.5 degrees. Each sticks out of the disc
             // at both ends, which makes 16 teeth reaching from 0.3 to 0.43.
             for (int i = 0; i < 8; ++i)
                 d = std::min(d, Box(p, {0.5f, 0.5f}, 0.07f, 0.43f, 0.02f, i * 22.5f));
             return d;
         });
         // Has to follow the fill, since the bars run through the centre as well.
         g.Cut([](P p) { return Circle(p, {0.5f, 0.5f}, 0.15f); });
     }},
    {"sound_on",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(
                 Box(p, {0.25f, 0.5f}, 0.09f, 0.12f, 0.02f),
                 Polygon(p, {{0.25f, 0.38f}, {0.25f, 0.62f}, {0.5f, 0.82f}, {0.5f, 0.18f}}));
         });
         // The spans start below zero so that both waves are centred on +x, the side the speaker
         // opens to.
         g.Fill([](P p) {
             return std::min(Arc(p, {0.5f, 0.5f}, 0.17f, 0.06f, -50.f, 50.f),
                             Arc(p, {0.5f, 0.5f}, 0.31f, 0.06f, -50.f, 50.f));
         });
     }},
    {"sound_off",
     [](Painter& g) {
         // Same speaker outline as in sound_on; change both together, so that the two icons differ
         // only to the right of it.
         g.Fill([](P p) {
             return std::min(
                 Box(p, {0.25f, 0.5f}, 0.09f, 0.12f, 0.02f),
                 Polygon(p, {{0.25f, 0.38f}, {0.25f, 0.62f}, {0.5f, 0.82f}, {0.5f, 0.18f}}));
         });
         g.Fill([](P p) {
             return std::min(Segment(p, {0.6f, 0.36f}, {0.86f, 0.64f}, 0.055f),
                             Segment(p, {0.6f, 0.64f}, {0.86f, 0.36f}, 0.055f));
         });
     }},
    {"music",
     [](Painter& g) {
         g.Fill([](P p) {
             // The beam runs from x = 0.35 to 0.85, which are the outer edges of the stems at 0.39
             // and 0.81 with their radius of 0.04.
             return std::min(
                 {Circle(p, {0.3f, 0.26f}, 0.11f), Circle(p, {0.72f, 0.34f}, 0.11f),
                  Segment(p, {0.39f, 0.27f}, {0.39f, 0.78f}, 0.04f),
                  Segment(p, {0.81f, 0.35f}, {0.81f, 0.86f}, 0.04f),
                  Polygon(p, {{0.35f, 0.72f}, {0.85f, 0.8f}, {0.85f, 0.9f}, {0.35f, 0.82f}})});
         });
     }},
    {"vibration",
     [](Painter& g) {
         g.Fill([](P p) { return Box(p, {0.5f, 0.5f}, 0.17f, 0.32f, 0.05f); });
         g.Fill([](P p) { return Box(p, {0.5f, 0.52f}, 0.12f, 0.23f, 0.01f); }, kMid);
         g.Fill([](P p) {
             // Pairs mirrored about x = 0.5, with the outer strokes shorter than the inner ones.
             return std::min({Segment(p, {0.2f, 0.35f}, {0.2f, 0.65f}, 0.035f),
                              Segment(p, {0.8f, 0.35f}, {0.8f, 0.65f}, 0.035f),
                              Segment(p, {0.09f, 0.42f}, {0.09f, 0.58f}, 0.035f),
                              Segment(p, {0.91f, 0.42f}, {0.91f, 0.58f}, 0.035f)});
         });
     }},
    {"home",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(Polygon(p, {{0.1f, 0.52f}, {0.5f, 0.88f}, {0.9f, 0.52f}}),
                             Box(p, {0.5f, 0.34f}, 0.28f, 0.22f, 0.02f));
         });
         // The door's lower edge, 0.25 - 0.13 = 0.12, matches the wall's, 0.34 - 0.22, so the hole
         // is open at the bottom.
         g.Cut([](P p) { return Box(p, {0.5f, 0.25f}, 0.08f, 0.13f, 0.02f); });
     }},
    // Shown (and spun) on a rewarded-ad button while no ad is ready: the ads settings name it.
    {"AdLoading",
     [](Painter& g) {
         // Leaves the upper right quarter open, apart from the round caps, which makes a rotation
         // visible.
         g.Fill([](P p) { return Arc(p, {0.5f, 0.5f}, 0.32f, 0.12f, 90.f, 360.f); });
         // Lies exactly on the arc's start, at 0.5 + 0.32 = 0.82, with half the stroke's thickness
         // as radius, so it recolours that cap.
         g.Fill([](P p) { return Circle(p, {0.5f, 0.82f}, 0.06f); }, kMid);
     }},
    {"reload",
     [](Painter& g) {
         g.Fill([](P p) { return Arc(p, {0.5f, 0.5f}, 0.3f, 0.1f, 60.f, 350.f); });
         // The arrowhead covers the arc's 60-degree end, which is at about (0.65, 0.76).
         g.Fill([](P p) { return Polygon(p, {{0.6f, 0.62f}, {0.9f, 0.78f}, {0.7f, 0.96f}}); });
     }},
    {"hand",
     [](Painter& g) {
         g.Fill([](P p) {
             // One stroke reaches up to 0.88 while its neighbours stop at 0.58 and 0.54. All of
             // them start inside or against the rounded box, so the union has no gaps.
             return std::min({Segment(p, {0.4f, 0.45f}, {0.4f, 0.88f}, 0.075f),
                              Box(p, {0.52f, 0.3f}, 0.2f, 0.2f, 0.1f),
                              Segment(p, {0.55f, 0.45f}, {0.55f, 0.58f}, 0.07f),
                              Segment(p, {0.68f, 0.42f}, {0.68f, 0.54f}, 0.065f),
                              Segment(p, {0.28f, 0.4f}, {0.2f, 0.52f}, 0.06f)});
         });
     }},
    {"video",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(Box(p, {0.4f, 0.5f}, 0.28f, 0.21f, 0.06f),
                             Polygon(p, {{0.62f, 0.5f}, {0.9f, 0.7f}, {0.9f, 0.3f}}));
         });
         // A triangle in the detail grey, painted over the body to stay visible on it.
         g.Fill(
             [](P p) {
                 return Polygon(p, {{0.33f, 0.38f}, {0.33f, 0.62f}, {0.5f, 0.5f}});
             },
             kMid);
     }},
    {"gift",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(Box(p, {0.5f, 0.33f}, 0.33f, 0.24f, 0.03f),
                             Box(p, {0.5f, 0.6f}, 0.38f, 0.07f, 0.03f));
         });
         g.Fill(
             [](P p) {
                 return std::min(Box(p, {0.5f, 0.4f}, 0.06f, 0.32f),
                                 Segment(p, {0.5f, 0.68f}, {0.36f, 0.82f}, 0.05f));
             },
             kMid);
         // Mirrors the other strand about x = 0.5: 0.36 on one side, 0.64 on the other.
         g.Fill([](P p) { return Segment(p, {0.5f, 0.68f}, {0.64f, 0.82f}, 0.05f); }, kMid);
     }},
    {"bolt",
     [](Painter& g) {
         g.Fill([](P p) {
             // A concave outline with notches at (0.47, 0.45) and (0.53, 0.58), which the crossing
             // count in Polygon handles.
             return Polygon(p, {{0.58f, 0.95f},
                                {0.22f, 0.45f},
                                {0.47f, 0.45f},
                                {0.4f, 0.05f},
                                {0.78f, 0.58f},
                                {0.53f, 0.58f}});
         });
     }},
    {"trophy",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min({Polygon(p, {{0.24f, 0.86f},
                                          {0.76f, 0.86f},
                                          {0.68f, 0.52f},
                                          {0.5f, 0.42f},
                                          {0.32f, 0.52f}}),
                              Box(p, {0.5f, 0.3f}, 0.05f, 0.12f),
                              Box(p, {0.5f, 0.14f}, 0.2f, 0.05f, 0.02f)});
         });
         g.Fill([](P p) {
             // Each handle is the half ring facing away from the cup: 90 to 270 on the left, -90
             // to 90 on the right.
             return std::min(Arc(p, {0.24f, 0.7f}, 0.1f, 0.05f, 90.f, 270.f),
                             Arc(p, {0.76f, 0.7f}, 0.1f, 0.05f, -90.f, 90.f));
         });
     }},
    {"cart",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(
                 Polygon(p, {{0.22f, 0.7f}, {0.88f, 0.7f}, {0.78f, 0.4f}, {0.3f, 0.4f}}),
                 Segment(p, {0.08f, 0.8f}, {0.22f, 0.7f}, 0.04f));
         });
         g.Fill([](P p) {
             return std::min(Circle(p, {0.34f, 0.24f}, 0.08f), Circle(p, {0.74f, 0.24f}, 0.08f));
         });
     }},
    {"info",
     [](Painter& g) {
         g.Fill([](P p) { return Circle(p, {0.5f, 0.5f}, 0.45f); });
         // Dot and stem are holes, so whatever is behind the icon shows through them.
         g.Cut([](P p) {
             return std::min(Circle(p, {0.5f, 0.73f}, 0.065f),
                             Box(p, {0.5f, 0.38f}, 0.055f, 0.19f, 0.02f));
         });
     }},
    {"flag",
     [](Painter& g) {
         g.Fill([](P p) { return Segment(p, {0.22f, 0.08f}, {0.22f, 0.92f}, 0.04f); });
         // Starts at x = 0.25, inside the pole's edge at 0.22 + 0.04 = 0.26, so no seam shows
         // between them.
         g.Fill([](P p) { return Polygon(p, {{0.25f, 0.9f}, {0.85f, 0.76f}, {0.25f, 0.52f}}); });
     }},
    {"speed",
     [](Painter& g) {
         g.Fill([](P p) { return Arc(p, {0.5f, 0.4f}, 0.36f, 0.08f, 0.f, 180.f); });
         g.Fill([](P p) {
             // The needle starts at the dial's centre and is about 0.31 long; its cap of 0.045
             // reaches into the dial band, which begins at 0.36 - 0.04 = 0.32.
             return std::min(Segment(p, {0.5f, 0.4f}, {0.72f, 0.62f}, 0.045f),
                             Circle(p, {0.5f, 0.4f}, 0.07f));
         });
     }},
    // ---- forms, side view facing right ----------------------------------------------------------
    {"car",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(
                 Box(p, {0.5f, 0.4f}, 0.42f, 0.12f, 0.06f),
                 Polygon(p, {{0.26f, 0.5f}, {0.36f, 0.68f}, {0.62f, 0.68f}, {0.76f, 0.5f}}));
         });
         // Two panes, leaving the body visible between x = 0.48 and 0.52 as a pillar.
         g.Fill(
             [](P p) {
                 return std::min(
                     Polygon(p, {{0.33f, 0.52f}, {0.4f, 0.63f}, {0.48f, 0.63f}, {0.48f, 0.52f}}),
                     Polygon(p, {{0.52f, 0.52f}, {0.52f, 0.63f}, {0.6f, 0.63f}, {0.69f, 0.52f}}));
             },
             kMid);
         // Wheels follow the body here so that the dark tyres cover its lower edge.
         Wheel(g, {0.28f, 0.3f}, 0.1f);
         Wheel(g, {0.72f, 0.3f}, 0.1f);
     }},
    {"jeep",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(Box(p, {0.5f, 0.45f}, 0.4f, 0.14f, 0.04f),
                             Box(p, {0.42f, 0.66f}, 0.2f, 0.1f, 0.02f));
         });
         g.Fill([](P p) { return Box(p, {0.42f, 0.66f}, 0.14f, 0.06f, 0.01f); }, kMid);
         Wheel(g, {0.28f, 0.3f}, 0.13f);
         Wheel(g, {0.72f, 0.3f}, 0.13f);
     }},
    {"truck",
     [](Painter& g) {
         g.Fill([](P p) {
             // The boxes overlap slightly, from 0.76 - 0.14 = 0.62 to 0.36 + 0.28 = 0.64, and so
             // join into one body.
             return std::min(Box(p, {0.36f, 0.52f}, 0.28f, 0.18f, 0.02f),
                             Box(p, {0.76f, 0.46f}, 0.14f, 0.14f, 0.04f));
         });
         g.Fill([](P p) { return Box(p, {0.78f, 0.52f}, 0.08f, 0.06f, 0.01f); }, kMid);
         Wheel(g, {0.22f, 0.28f}, 0.11f);
         Wheel(g, {0.48f, 0.28f}, 0.11f);
         Wheel(g, {0.78f, 0.28f}, 0.11f);
     }},
    {"boat",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(
                 Polygon(p, {{0.06f, 0.5f}, {0.94f, 0.5f}, {0.78f, 0.26f}, {0.2f, 0.26f}}),
                 Box(p, {0.42f, 0.6f}, 0.16f, 0.1f, 0.02f));
         });
         g.Fill([](P p) { return Box(p, {0.42f, 0.62f}, 0.1f, 0.05f, 0.01f); }, kMid);
         // The top of this stroke, about 0.2, stays clear of the hull's bottom at 0.26.
         g.Fill([](P p) { return Segment(p, {0.1f, 0.18f}, {0.9f, 0.18f}, 0.025f); }, kMid);
     }},
    {"glider",
     [](Painter& g) {
         g.Fill([](P p) {
             // The last point lies above the wing tips, which bends the underside upwards; the
             // strut below starts from that same point.
             return Polygon(p, {{0.06f, 0.55f}, {0.5f, 0.8f}, {0.94f, 0.55f}, {0.5f, 0.64f}});
         });
         g.Fill([](P p) {
             return std::min({Segment(p, {0.5f, 0.64f}, {0.5f, 0.4f}, 0.02f),
                              Circle(p, {0.5f, 0.34f}, 0.07f),
                              Segment(p, {0.5f, 0.3f}, {0.5f, 0.14f}, 0.04f)});
         });
     }},
    {"plane",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(
                 {Segment(p, {0.12f, 0.5f}, {0.86f, 0.5f}, 0.08f),
                  Polygon(p, {{0.4f, 0.5f}, {0.6f, 0.5f}, {0.44f, 0.12f}, {0.34f, 0.12f}}),
                  Polygon(p, {{0.1f, 0.5f}, {0.2f, 0.5f}, {0.14f, 0.76f}, {0.06f, 0.76f}})});
         });
         g.Fill([](P p) { return Box(p, {0.72f, 0.53f}, 0.07f, 0.03f, 0.01f); }, kMid);
     }},
    {"bike",
     [](Painter& g) {
         // Wheels come first here, so the frame and the fork, which ends at the front wheel's
         // centre, lie over the tyres.
         Wheel(g, {0.22f, 0.3f}, 0.15f);
         Wheel(g, {0.78f, 0.3f}, 0.15f);
         g.Fill([](P p) {
             return std::min(
                 {Polygon(p, {{0.3f, 0.38f}, {0.64f, 0.38f}, {0.7f, 0.56f}, {0.36f, 0.56f}}),
                  Segment(p, {0.64f, 0.42f}, {0.78f, 0.3f}, 0.04f),
                  Segment(p, {0.68f, 0.56f}, {0.74f, 0.72f}, 0.035f)});
         });
     }},
    {"cycle",
     [](Painter& g) {
         g.Fill([](P p) {
             // Rings rather than Wheel calls, so the space around the tubes stays transparent.
             return std::min(Ring(p, {0.22f, 0.32f}, 0.15f, 0.045f),
                             Ring(p, {0.78f, 0.32f}, 0.15f, 0.045f));
         });
         g.Fill([](P p) {
             // Tubes share their end points with each other and with the ring centres, so moving
             // one joint means changing each segment that uses it.
             return std::min({Segment(p, {0.22f, 0.32f}, {0.44f, 0.32f}, 0.03f),
                              Segment(p, {0.44f, 0.32f}, {0.66f, 0.56f}, 0.03f),
                              Segment(p, {0.36f, 0.58f}, {0.22f, 0.32f}, 0.03f),
                              Segment(p, {0.36f, 0.58f}, {0.66f, 0.56f}, 0.03f),
                              Segment(p, {0.66f, 0.56f}, {0.78f, 0.32f}, 0.03f),
                              Segment(p, {0.62f, 0.7f}, {0.66f, 0.56f}, 0.03f),
                              Segment(p, {0.3f, 0.66f}, {0.42f, 0.66f}, 0.03f)});
         });
     }},
    {"tank",
     [](Painter& g) {
         g.Fill([](P p) { return Segment(p, {0.18f, 0.3f}, {0.82f, 0.3f}, 0.12f); }, kDark);
         // One pass over the bitmap per wheel, with x captured by value; the centres lie on the
         // track's own axis at 0.3.
         for (float x : {0.2f, 0.4f, 0.6f, 0.8f})
             g.Fill([x](P p) { return Circle(p, {x, 0.3f}, 0.06f); }, kMid);
         // Painted after the track, whose top at 0.42 it overlaps from 0.41 upwards.
         g.Fill([](P p) {
             return std::min({Box(p, {0.5f, 0.47f}, 0.36f, 0.06f, 0.02f),
                              Box(p, {0.44f, 0.58f}, 0.18f, 0.08f, 0.04f),
                              Segment(p, {0.56f, 0.6f}, {0.92f, 0.64f}, 0.03f)});
         });
     }},
    {"train",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min({Box(p, {0.44f, 0.48f}, 0.34f, 0.18f, 0.03f),
                              Box(p, {0.7f, 0.7f}, 0.08f, 0.1f),
                              Box(p, {0.24f, 0.7f}, 0.14f, 0.06f, 0.02f)});
         });
         g.Fill(
             [](P p) {
                 return std::min(Box(p, {0.3f, 0.52f}, 0.08f, 0.07f, 0.01f),
                                 Box(p, {0.55f, 0.52f}, 0.08f, 0.07f, 0.01f));
             },
             kMid);
         Wheel(g, {0.24f, 0.24f}, 0.09f);
         Wheel(g, {0.46f, 0.24f}, 0.09f);
         Wheel(g, {0.68f, 0.24f}, 0.09f);
         // The wedge begins at the body's lower right corner: 0.44 + 0.34 = 0.78 across and 0.48 -
         // 0.18 = 0.3 up.
         g.Fill([](P p) { return Polygon(p, {{0.78f, 0.3f}, {0.92f, 0.18f}, {0.78f, 0.18f}}); });
     }},
    {"quad",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(
                 {Polygon(p, {{0.2f, 0.42f}, {0.8f, 0.42f}, {0.72f, 0.58f}, {0.3f, 0.58f}}),
                  Box(p, {0.45f, 0.62f}, 0.12f, 0.04f, 0.02f),
                  Segment(p, {0.66f, 0.58f}, {0.72f, 0.74f}, 0.035f)});
         });
         // The tyres reach up to 0.45 and so cover part of the body, which starts at 0.42.
         Wheel(g, {0.24f, 0.3f}, 0.15f);
         Wheel(g, {0.76f, 0.3f}, 0.15f);
     }},
    {"snowmobile",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min(
                 {Polygon(p, {{0.18f, 0.36f}, {0.82f, 0.36f}, {0.7f, 0.56f}, {0.3f, 0.52f}}),
                  Box(p, {0.4f, 0.58f}, 0.12f, 0.04f, 0.02f),
                  Segment(p, {0.66f, 0.56f}, {0.7f, 0.72f}, 0.03f)});
         });
         g.Fill(
             [](P p) {
                 // The struts end at 0.36, the body's lower edge, and the raised tip continues
                 // from the runner's end at (0.86, 0.2).
                 return std::min({Segment(p, {0.14f, 0.2f}, {0.86f, 0.2f}, 0.035f),
                                  Segment(p, {0.86f, 0.2f}, {0.94f, 0.28f}, 0.035f),
                                  Segment(p, {0.34f, 0.2f}, {0.34f, 0.36f}, 0.025f),
                                  Segment(p, {0.66f, 0.2f}, {0.66f, 0.36f}, 0.025f)});
             },
             kDark);
     }},
    {"hoverboard",
     [](Painter& g) {
         // The rounding equals the half height of 0.12, so the ends are full half circles. The
         // deck painted next hides its upper edge.
         g.Fill([](P p) { return Box(p, {0.5f, 0.26f}, 0.4f, 0.12f, 0.12f); }, 0.55f);
         g.Fill([](P p) { return Segment(p, {0.14f, 0.42f}, {0.86f, 0.42f}, 0.07f); });
         g.Fill(
             [](P p) {
                 return std::min(Circle(p, {0.28f, 0.26f}, 0.05f),
                                 Circle(p, {0.72f, 0.26f}, 0.05f));
             },
             1.f);
     }},
    {"runner",
     [](Painter& g) {
         g.Fill([](P p) {
             // Limbs meet at shared points: torso and both legs at (0.44, 0.42), the two arms at
             // (0.51, 0.64).
             return std::min({Circle(p, {0.56f, 0.82f}, 0.09f),
                              Segment(p, {0.52f, 0.68f}, {0.44f, 0.42f}, 0.055f),
                              Segment(p, {0.44f, 0.42f}, {0.62f, 0.24f}, 0.05f),
                              Segment(p, {0.62f, 0.24f}, {0.58f, 0.06f}, 0.05f),
                              Segment(p, {0.44f, 0.42f}, {0.3f, 0.24f}, 0.05f),
                              Segment(p, {0.3f, 0.24f}, {0.16f, 0.22f}, 0.05f),
                              Segment(p, {0.51f, 0.64f}, {0.7f, 0.52f}, 0.045f),
                              Segment(p, {0.51f, 0.64f}, {0.34f, 0.58f}, 0.045f)});
         });
     }},
    {"dino",
     [](Painter& g) {
         g.Fill([](P p) {
             return std::min({Box(p, {0.46f, 0.46f}, 0.22f, 0.14f, 0.12f),
                              Polygon(p, {{0.26f, 0.5f}, {0.04f, 0.3f}, {0.28f, 0.38f}}),
                              Segment(p, {0.6f, 0.52f}, {0.68f, 0.74f}, 0.07f),
                              Box(p, {0.76f, 0.78f}, 0.13f, 0.07f, 0.05f),
                              Segment(p, {0.4f, 0.36f}, {0.38f, 0.12f}, 0.05f),
                              Segment(p, {0.56f, 0.36f}, {0.58f, 0.12f}, 0.05f)});
         });
         // The eye is a hole only 0.044 across, about 1.4 pixels in a 32-pixel icon.
         g.Cut([](P p) { return Circle(p, {0.78f, 0.81f}, 0.022f); });
     }},
};

// rgba must have room for size * size * 4 bytes, filled row by row from the top. Colour is not
// multiplied by alpha.
void Paint(Draw draw, int size, uint8_t* rgba) {
    Painter painter(size);
    draw(painter);
    for (size_t i = 0; i < painter.grey.size(); ++i) {
        // Clamping before rounding keeps the result within 0 to 255; a grey of 0.72 becomes 184.
        const auto g =
            static_cast<uint8_t>(std::lround(std::clamp(painter.grey[i], 0.f, 1.f) * 255.f));
        // Equal channels keep the icon neutral, so an image colour can tint it.
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = g;
        rgba[i * 4 + 3] =
            static_cast<uint8_t>(std::lround(std::clamp(painter.alpha[i], 0.f, 1.f) * 255.f));
    }
}

}  // namespace

// Follows the order of the table and does not depend on whether the icons are registered.
std::vector<std::string> GameSprites::Names() {
    std::vector<std::string> out;
    for (const IconDef& i : kIcons) out.emplace_back(i.name);
    return out;
}

// Returns true without registering when all names are found. If even one is absent, the whole
// table is registered again, including the names already there.
bool GameSprites::Register() {
    // The set goes in as a whole: when every name is there, it is there already.
    if (std::all_of(std::begin(kIcons), std::end(kIcons), [](const IconDef& icon) {
            return engine::SpriteArt::Find(icon.name).has_value();
        }))
        return true;
    bool ok = true;
    for (const IconDef& icon : kIcons) {
        // The callback keeps its own copy of the pointer, so it does not refer to the loop
        // variable after the loop ends.
        const Draw draw = icon.draw;
        // The call stands to the left of && so that it runs even after an earlier failure; one
        // refused icon does not stop the rest, but the result stays false.
        ok = engine::SpriteArt::RegisterIcon(
                 icon.name, [draw](int size, uint8_t* rgba) { Paint(draw, size, rgba); }) &&
             ok;
    }
    return ok;
}
