/*
 * Draws icons from formulas instead of image files. Small distance functions, negative inside a
 * shape, are combined into one body per species and a trophy; Pixels turns such a body, less a
 * cut-out, into RGBA pixels. Register pairs the bodies with the caller's names and hands each pair
 * to SpriteArt as a pixel source. All coordinates are in a unit square, so the same formulas serve
 * whatever pixel size the source is asked for.
 */
#include "dino_race/ui/DinoSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "engine/ui/SpriteArt.h"

namespace {

struct P {
    float x, y;
};
float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}
float Ellipse(P p, P c, float rx, float ry) {
    // Scaled-circle distance: good enough for shapes drawn at one size.
    const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    // The smaller radius turns the scaled value back into a length, which is exact for a circle
    // but too short off the long ends. With radii 0.2 and 0.1, a point 0.1 beyond the long end
    // gives (1.5 - 1) * 0.1 = 0.05.
    return (Len(dx, dy) - 1.f) * std::min(rx, ry);
}
float Circle(P p, P c, float r) {
    return Len(p.x - c.x, p.y - c.y) - r;
}
float Segment(P p, P a, P b, float r) {
    const float pax = p.x - a.x, pay = p.y - a.y, bax = b.x - a.x, bay = b.y - a.y;
    // The position of p's projection along a-b, clamped so that a point past an end is measured to
    // that end. The 1e-9 floor avoids a division by zero when a equals b; the shape is then a disc
    // of radius r.
    const float h =
        std::clamp((pax * bax + pay * bay) / std::max(bax * bax + bay * bay, 1e-9f), 0.f, 1.f);
    return Len(pax - bax * h, pay - bay * h) - r;
}
float Triangle(P p, P a, P b, P c) {
    // Inside when on the same side of all three edges; the distance to the nearest edge.
    auto edge = [&](P u, P v) { return Segment(p, u, v, 0.f); };
    const float d = std::min({edge(a, b), edge(b, c), edge(c, a)});
    // The sign tells on which side of the edge p lies. Both all-positive and all-negative count as
    // inside, because the tables below list triangles in either winding.
    auto cross = [&](P u, P v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float c1 = cross(a, b), c2 = cross(b, c), c3 = cross(c, a);
    const bool inside = (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
    return inside ? -d : d;
}
// The smallest distance is the union of the parts: a point inside one of them is inside the whole.
float Min(std::initializer_list<float> v) {
    return std::min(v);
}

using Shape = std::function<float(P)>;  // body, negative inside
// A species' outline and the centre of the small hole that Register cuts for its eye.
struct Art {
    Shape body;
    P eye;
};

// Side views facing right, in the unit square (y up).
const Art kSpecies[] = {
    // Struthiomimus: a runner on long legs with a long neck.
    {[](P p) {
         return Min({Ellipse(p, {0.42f, 0.52f}, 0.2f, 0.12f),
                     Segment(p, {0.56f, 0.58f}, {0.7f, 0.82f}, 0.045f),
                     Ellipse(p, {0.75f, 0.84f}, 0.08f, 0.05f),
                     Segment(p, {0.26f, 0.54f}, {0.06f, 0.62f}, 0.04f),
                     Segment(p, {0.38f, 0.44f}, {0.32f, 0.08f}, 0.035f),
                     Segment(p, {0.48f, 0.44f}, {0.56f, 0.08f}, 0.035f)});
     },
     {0.77f, 0.86f}},
    // Elasmosaurus: a swimmer with flippers and a very long neck.
    {[](P p) {
         return Min({Ellipse(p, {0.38f, 0.38f}, 0.22f, 0.12f),
                     Segment(p, {0.55f, 0.44f}, {0.78f, 0.8f}, 0.05f),
                     Ellipse(p, {0.82f, 0.82f}, 0.08f, 0.055f),
                     Segment(p, {0.18f, 0.38f}, {0.04f, 0.34f}, 0.035f),
                     Ellipse(p, {0.3f, 0.22f}, 0.1f, 0.04f),
                     Ellipse(p, {0.5f, 0.24f}, 0.1f, 0.04f)});
     },
     {0.84f, 0.84f}},
    // Styracosaurus: a heavy body, a spiked frill and a nose horn.
    {[](P p) {
         return Min({Ellipse(p, {0.4f, 0.46f}, 0.27f, 0.17f),
                     Ellipse(p, {0.72f, 0.5f}, 0.12f, 0.1f),
                     Triangle(p, {0.78f, 0.56f}, {0.86f, 0.58f}, {0.85f, 0.78f}),
                     Triangle(p, {0.58f, 0.5f}, {0.7f, 0.62f}, {0.56f, 0.86f}),
                     Triangle(p, {0.6f, 0.56f}, {0.68f, 0.6f}, {0.7f, 0.9f}),
                     Segment(p, {0.14f, 0.46f}, {0.02f, 0.4f}, 0.05f),
                     Segment(p, {0.26f, 0.36f}, {0.26f, 0.12f}, 0.06f),
                     Segment(p, {0.52f, 0.36f}, {0.54f, 0.12f}, 0.06f)});
     },
     {0.76f, 0.54f}},
    // Tupuxuara: a flyer with spread wings and a tall crest.
    {[](P p) {
         return Min({Triangle(p, {0.08f, 0.72f}, {0.48f, 0.5f}, {0.42f, 0.38f}),
                     Triangle(p, {0.92f, 0.74f}, {0.5f, 0.5f}, {0.56f, 0.38f}),
                     Ellipse(p, {0.5f, 0.44f}, 0.09f, 0.07f),
                     Ellipse(p, {0.64f, 0.58f}, 0.07f, 0.05f),
                     Triangle(p, {0.66f, 0.6f}, {0.86f, 0.54f}, {0.68f, 0.54f}),
                     Triangle(p, {0.6f, 0.6f}, {0.66f, 0.62f}, {0.56f, 0.82f}),
                     Segment(p, {0.46f, 0.38f}, {0.4f, 0.2f}, 0.025f),
                     Segment(p, {0.54f, 0.38f}, {0.58f, 0.2f}, 0.025f)});
     },
     {0.65f, 0.59f}},
    // Ankylosaurus: a low armoured body with spikes and a tail club.
    {[](P p) {
         return Min(
             {Ellipse(p, {0.44f, 0.42f}, 0.28f, 0.14f), Ellipse(p, {0.76f, 0.36f}, 0.09f, 0.07f),
              Segment(p, {0.18f, 0.4f}, {0.06f, 0.44f}, 0.035f), Circle(p, {0.06f, 0.44f}, 0.06f),
              Triangle(p, {0.26f, 0.52f}, {0.34f, 0.54f}, {0.3f, 0.66f}),
              Triangle(p, {0.4f, 0.55f}, {0.48f, 0.55f}, {0.44f, 0.7f}),
              Triangle(p, {0.54f, 0.53f}, {0.62f, 0.51f}, {0.6f, 0.65f}),
              Segment(p, {0.3f, 0.32f}, {0.3f, 0.14f}, 0.05f),
              Segment(p, {0.58f, 0.32f}, {0.6f, 0.14f}, 0.05f)});
     },
     {0.79f, 0.39f}},
    // Lystrosaurus: stubby and round, with short legs and tusks.
    {[](P p) {
         return Min({Ellipse(p, {0.44f, 0.44f}, 0.26f, 0.18f),
                     Ellipse(p, {0.74f, 0.48f}, 0.12f, 0.1f),
                     Segment(p, {0.82f, 0.42f}, {0.84f, 0.3f}, 0.022f),
                     Segment(p, {0.3f, 0.3f}, {0.28f, 0.14f}, 0.055f),
                     Segment(p, {0.56f, 0.3f}, {0.58f, 0.14f}, 0.055f),
                     Segment(p, {0.18f, 0.46f}, {0.1f, 0.42f}, 0.03f)});
     },
     {0.77f, 0.53f}},
};

// The two handles are rings, made as max(outer, -inner). At a handle's centre the outer circle
// gives -0.1 and the negated inner one 0.05, so the maximum is 0.05: outside, a hole.
float Trophy(P p) {
    return Min({Ellipse(p, {0.5f, 0.66f}, 0.22f, 0.2f),
                Segment(p, {0.3f, 0.84f}, {0.7f, 0.84f}, 0.04f),
                Segment(p, {0.5f, 0.46f}, {0.5f, 0.26f}, 0.05f),
                Segment(p, {0.32f, 0.18f}, {0.68f, 0.18f}, 0.06f),
                std::max(Circle(p, {0.26f, 0.68f}, 0.1f), -Circle(p, {0.26f, 0.68f}, 0.05f)),
                std::max(Circle(p, {0.74f, 0.68f}, 0.1f), -Circle(p, {0.74f, 0.68f}, 0.05f))});
}

// Grey 1 where the shape is, with soft edges; `cut` is taken out.
engine::SpriteArt::PixelSource Pixels(Shape shape, Shape cut) {
    // Both functions are captured by value because the returned source outlives this call's
    // parameters.
    return [shape, cut](int size, uint8_t* rgba) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Samples at pixel centres, with y flipped since row 0 holds the top of the
                // picture: at size 64, row 0 has y = 1 - 0.5 / 64, about 0.992.
                const P p{(static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                          1.f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size)};
                float d = shape(p);
                // Negating the cut makes its inside positive, so the maximum removes it from the
                // shape. An empty cut function is skipped, as calling it would throw.
                if (cut) d = std::max(d, -cut(p));
                // Multiplied by the size, d is in pixels, so the edge fades over one pixel
                // whatever the size. On the outline d = 0 gives 0.5, stored as 128; half a pixel
                // inside gives 255, half a pixel outside 0.
                const float a = std::clamp(0.5f - d * static_cast<float>(size), 0.f, 1.f);
                uint8_t* px = rgba + (static_cast<size_t>(y) * size + x) * 4;
                // Colour is white even in clear pixels, so alpha alone carries the shape.
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<uint8_t>(std::lround(a * 255.f));
            }
    };
}

}  // namespace

const std::vector<std::string>& DinoSprites::Trophies() {
    static const std::vector<std::string> names = {"dino_trophy_1", "dino_trophy_2",
                                                   "dino_trophy_3"};
    // The list is a function static: built on the first call, and the reference stays valid after
    // it.
    return names;
}

bool DinoSprites::Register(const std::vector<std::vector<std::string>>& names) {
    bool ok = true;
    auto add = [&ok](const std::string& name, engine::SpriteArt::PixelSource px) {
        if (name.empty() || engine::SpriteArt::Find(name)) return;
        // The registration stands left of && so that it still runs after an earlier name has
        // failed; ok then stays false to the end.
        ok = engine::SpriteArt::RegisterIcon(name, std::move(px)) && ok;
    };
    // The index is the link between names and art, so kSpecies has to keep the order of the
    // caller's rows. The loop stops at the shorter of the two.
    for (size_t t = 0; t < names.size() && t < std::size(kSpecies); ++t) {
        const Art& art = kSpecies[t];
        const P eye = art.eye;
        const Shape eyeCut = [eye](P p) { return Circle(p, eye, 0.022f); };
        // Every name in a species' row gets the same drawing; the names differ, the pixels do not.
        for (const std::string& n : names[t]) add(n, Pixels(art.body, eyeCut));
    }
    // The trophies differ by the dots under the cup: one for the winner, three for the third.
    for (int i = 0; i < 3; ++i) {
        const int dots = i + 1;
        add(Trophies()[i],
            Pixels(
                [dots](P p) {
                    // The dots join the cup by minimum, 0.14 apart and centred on x = 0.5: two
                    // stand at 0.43 and 0.57, three at 0.36, 0.5 and 0.64.
                    float d = Trophy(p);
                    for (int k = 0; k < dots; ++k)
                        d = std::min(
                            d, Circle(p,
                                      {0.5f + (static_cast<float>(k) - (dots - 1) * 0.5f) * 0.14f,
                                       0.06f},
                                      0.045f));
                    return d;
                },
                [](P p) {
                    return Circle(p, {0.5f, 0.68f}, 0.07f);
                }));
    }
    return ok;
}
