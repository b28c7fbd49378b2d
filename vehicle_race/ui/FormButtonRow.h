#pragma once
// Lays out the active children of its element in one centred row (the form buttons, the speed
// upgrade cards): each child gets the same square-ish size, as large as fits up to maxSize, with
// `spacing` between them. The level decides which children are shown, so the row rearranges
// itself whenever that changes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FormButtonRow : public engine::Component {
public:
    engine::Vector2 maxSize{200.f, 200.f};  // canvas units
    float spacing = 16.f;
    float margin = 24.f;  // kept free at both ends of the row

    void Arrange();
    void LateUpdate() override { Arrange(); }
};
