#pragma once
// Lays out the active children of its element in centred rows (a race's form buttons and
// speed upgrade cards, a row of species buttons): each child gets the same size, as large as
// fits up to maxSize with its aspect kept, with `spacing` between them. More than `maxPerRow`
// children wrap into rows of nearly equal length, in order from the top row; the bottom row
// stays where a single row sits and the others stack above it (so a row kept clear of a bottom
// banner stays clear), and `header` (optional, not a child) moves to sit just above the top row.
// Whoever shows and hides the children need not tell the row: it rearranges itself when that
// changes, or when a child is added, moved or reordered, the row's width changes or one of its
// settings does; on other frames it costs one look at each child.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class ButtonRow : public engine::Component {
public:
    engine::Vector2 maxSize{200.f, 200.f};  // canvas units
    float spacing = 16.f;
    float margin = 24.f;  // kept free at both ends of the row
    int maxPerRow = 0;    // 0: one row, however many
    float rowSpacing = 16.f;
    // Children keep maxSize and are scaled down to fit instead, so what is inside them (a
    // card's icon, price and texts) shrinks with them.
    bool scaleToFit = false;
    // A sibling placed above the top row; its vertical anchor, like the row's, is at the middle
    // of their parent.
    engine::RectTransform* header = nullptr;
    float headerGap = 8.f;

    // Rows of the last layout.
    int rows() const { return rows_; }

    void Arrange();
    void LateUpdate() override;

private:
    // What the last layout was made from.
    struct Seen {
        engine::Transform* child;
        bool shown;
        uint64_t stamp;
    };
    bool Changed(float width) const;
    void Remember(float width);

    std::vector<Seen> seen_;
    float width_ = -1.f;
    engine::Vector2 maxSize_{};
    float spacing_ = 0.f, margin_ = 0.f, rowSpacing_ = 0.f;
    int maxPerRow_ = 0;
    int rows_ = 0;
    bool scaleToFit_ = false;
    bool arranged_ = false;
};
