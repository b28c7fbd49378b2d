#pragma once
// A sprite (by name) tinted with a colour; without a sprite, a plain rectangle of the colour.
// Filled images show only part of the sprite: fillAmount (0..1) of it along fillMethod, starting
// at fillOrigin (whose meaning depends on the method, see the Origin enumerations).
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Image final : public Graphic {
public:
    const Image* asImage() const override { return this; }
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::string sprite;  // name in the renderer's sprite table; empty: a plain rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // value of the Origin enumeration of fillMethod
    bool fillClockwise = true;
    // Shrinks the drawn sprite to its own aspect ratio inside the rect (needs its size in
    // SpriteCatalog).
    bool preserveAspect = false;

    Image() = default;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; a value that is not a number reads as 0.
    void SetFillAmount(float amount);

    // Sizes the rect to the sprite's own size (SpriteCatalog); a warning when it is unknown.
    void SetNativeSize();

    // Part of the rect the sprite is drawn in, as fractions of the rect (0..1 on both axes):
    // the whole rect unless preserveAspect applies.
    UiRect contentRect() const;
    // The visible part of the sprite as a polygon in sprite coordinates (0..1, y up; also its
    // texture coordinates), to be drawn as a triangle fan from point 0 and mapped into
    // contentRect(). The whole sprite unless the image is Filled; empty when nothing shows.
    std::vector<Vector2> FillFan() const;

private:
    float fillAmount_ = 1.f;
};

}  // namespace engine
