#pragma once
// Lays out the active children of its element in one centred row (a race's form buttons and
// speed upgrade cards, a row of species buttons): each child gets the same size, as large as
// fits up to maxSize with its aspect kept, with `spacing` between them. Whoever shows and hides
// the children need not tell the row: it rearranges itself when that changes, or when a child
// is added, moved or reordered, the row's width changes or one of its settings does; on other
// frames it costs one look at each child.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class ButtonRow : public engine::Component {
public:
    engine::Vector2 maxSize{200.f, 200.f};  // canvas units
    float spacing = 16.f;
    float margin = 24.f;  // kept free at both ends of the row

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
    float spacing_ = 0.f, margin_ = 0.f;
    bool arranged_ = false;
};
