/*
 * Works out which part of a sprite shows and where in the rect it goes, without drawing anything.
 * FillFan turns the fill settings into a polygon on the unit square; the radial methods choose a
 * centre, a start angle and a signed sweep, and leave the outline to RadialFan. contentRect
 * separately gives the fractions of the rect that the polygon is mapped into, using sprite sizes
 * from SpriteCatalog.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteCatalog.h"

namespace engine {
namespace {

const std::vector<Vector2> kWhole{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

Vector2 Direction(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}

// Where a ray from c (inside the unit square) leaves the square.
Vector2 Boundary(Vector2 c, Vector2 d) {
    // The nearest edge ahead limits t. The small thresholds skip an axis the ray hardly moves
    // along: the float cosine of 90 degrees is about -4e-8, and from c.x = 0 that would give t = 0
    // and drop the point onto c.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return c + d * t;
}

// Fan from c sweeping `sweep` degrees (negative: clockwise) from `start`, along the square's
// edges, with every corner it passes.
std::vector<Vector2> RadialFan(Vector2 c, float start, float sweep) {
    std::vector<Vector2> fan{c, Boundary(c, Direction(start))};
    struct Corner {
        float along;
        Vector2 p;
    };
    std::vector<Corner> corners;
    for (Vector2 p : kWhole) {
        const Vector2 d = p - c;
        if (d.sqrMagnitude() < 1e-10f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg - start;
        if (sweep < 0) a = -a;
        a = Mathf::Repeat(a, 360.f);
        // Corners lying at the start or end angle are left out, as Boundary already yields those
        // points. From (0, 0) with start 90 and sweep -67.5, (1, 1) is 45 degrees along and kept,
        // and the fan ends near (1, 0.41).
        if (a > 1e-4f && a < std::fabs(sweep) - 1e-4f) corners.push_back({a, p});
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& x, const Corner& y) { return x.along < y.along; });
    for (const Corner& k : corners) fan.push_back(k.p);
    fan.push_back(Boundary(c, Direction(start + sweep)));
    return fan;
}

}  // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.f : Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    const auto info = SpriteCatalog::Find(sprite);
    RectTransform* rt = rectTransform();
    if (!info || !rt) {
        Debug::LogWarning("Image '" + (gameObject() ? gameObject()->name : std::string()) +
                          "': native size of sprite '" + sprite + "' is unknown");
        return;
    }
    // Both anchors go to the old minimum, so an image stretched between its anchors stops
    // stretching.
    rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
    rt->SetSizeDelta({info->width, info->height});
}

UiRect Image::contentRect() const {
    const UiRect whole{0, 0, 1, 1};
    if (!preserveAspect) return whole;
    const auto info = SpriteCatalog::Find(sprite);
    RectTransform* rt = rectTransform();
    if (!info || !rt) return whole;
    const UiRect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return whole;
    const float spriteAspect = info->width / info->height;
    const float rectAspect = r.width / r.height;
    if (spriteAspect > rectAspect) {
        // A 200x100 sprite in a square rect gives h = 1 / 2 = 0.5, a band from y = 0.25 to 0.75.
        const float h = rectAspect / spriteAspect;
        return {0, (1 - h) * 0.5f, 1, h};
    }
    const float w = spriteAspect / rectAspect;
    return {(1 - w) * 0.5f, 0, w, 1};
}

std::vector<Vector2> Image::FillFan() const {
    // Past this check and the next, the amount lies strictly between 0 and 1, so a radial sweep
    // stays short of its full turn.
    if (type != Type::Filled || fillAmount_ >= 1.f) return kWhole;
    const float a = fillAmount_;
    if (a <= 0.f) return {};
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const float x0 = fillOrigin == static_cast<int>(OriginHorizontal::Right) ? 1 - a : 0;
            return {{x0, 0}, {x0 + a, 0}, {x0 + a, 1}, {x0, 1}};
        }
        case FillMethod::Vertical: {
            const float y0 = fillOrigin == static_cast<int>(OriginVertical::Top) ? 1 - a : 0;
            return {{0, y0}, {1, y0}, {1, y0 + a}, {0, y0 + a}};
        }
        case FillMethod::Radial90: {
            // Centre at the origin corner; the quarter spans the two edges meeting there.
            static const Vector2 centre[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float diagonal[] = {45.f, -45.f, -135.f, 135.f};
            const int o = Mathf::Clamp(fillOrigin, 0, 3);
            // The start is an edge of the quarter: from the bottom left, clockwise begins at 90
            // degrees (up) and turns towards 0.
            const float start = fillClockwise ? diagonal[o] + 45.f : diagonal[o] - 45.f;
            return RadialFan(centre[o], start, (fillClockwise ? -90.f : 90.f) * a);
        }
        case FillMethod::Radial180: {
            // Centre on the origin edge; the half turns over the opposite side.
            static const Vector2 centre[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float inward[] = {90.f, 0.f, -90.f, 180.f};
            const int o = Mathf::Clamp(fillOrigin, 0, 3);
            const float start = fillClockwise ? inward[o] + 90.f : inward[o] - 90.f;
            return RadialFan(centre[o], start, (fillClockwise ? -180.f : 180.f) * a);
        }
        case FillMethod::Radial360: {
            static const float startAngle[] = {-90.f, 0.f, 90.f, 180.f};
            const int o = Mathf::Clamp(fillOrigin, 0, 3);
            return RadialFan({0.5f, 0.5f}, startAngle[o], (fillClockwise ? -360.f : 360.f) * a);
        }
    }
    // Reached only with a fillMethod value outside the enumeration.
    return kWhole;
}

}  // namespace engine
