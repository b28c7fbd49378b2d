#pragma once
// Lays out the active children of its element in one centred row (a race's form buttons and
// speed upgrade cards, a row of species buttons): each child gets the same size, as large as
// fits up to maxSize with its aspect kept, with `spacing` between them. Whoever shows and hides
// the children need not tell the row: it rearranges itself whenever that changes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ButtonRow : public engine::Component {
public:
    engine::Vector2 maxSize{200.f, 200.f};  // canvas units
    float spacing = 16.f;
    float margin = 24.f;  // kept free at both ends of the row

    void Arrange();
    void LateUpdate() override { Arrange(); }
};
