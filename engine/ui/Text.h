#pragma once
// A text label: UTF-8 text laid out by the renderer inside the element's rect. fontSize is in
// canvas units (the renderer multiplies by the rect's screen scale). With best fit the renderer
// picks the largest size in [resizeTextMinSize, resizeTextMaxSize] that fits the rect.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text final : public Graphic {
public:
    const Text* asText() const override { return this; }
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1.f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    Text() = default;

    bool bold() const {
        return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    }
    bool italic() const {
        return fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    }
    // 0 left / bottom, 0.5 centre, 1 right / top: where lines sit inside the rect.
    float horizontalAlignment() const;
    float verticalAlignment() const;
};

}  // namespace engine
