/*
 * Keeps the row laid out by comparing its width, settings and children in LateUpdate with a
 * snapshot of the last layout, and arranging again on a difference. The snapshot is taken after
 * the children are written, so it holds the stamps those writes leave behind. Taken before, it
 * would make the layout's own moves look like a change on the next frame.
 */
#include "game_ui/ButtonRow.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void ButtonRow::LateUpdate() {
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    const float width = own->rect().width;
    if (arranged_ && !Changed(width)) return;
    Arrange();
    Remember(width);
}

bool ButtonRow::Changed(float width) const {
    if (width != width_ || maxSize != maxSize_ || spacing != spacing_ || margin != margin_ ||
        maxPerRow != maxPerRow_ || rowSpacing != rowSpacing_ || scaleToFit != scaleToFit_)
        return true;
    const auto& kids = transform()->children();
    // Equal sizes must be settled first, as the loop indexes seen_ by child position.
    if (kids.size() != seen_.size()) return true;
    for (size_t i = 0; i < kids.size(); ++i) {
        const Seen& s = seen_[i];
        if (kids[i] != s.child || kids[i]->gameObject()->activeSelf() != s.shown ||
            kids[i]->worldStamp() != s.stamp)
            return true;
    }
    return false;
}

void ButtonRow::Remember(float width) {
    arranged_ = true;
    width_ = width;
    maxSize_ = maxSize;
    spacing_ = spacing;
    margin_ = margin;
    maxPerRow_ = maxPerRow;
    rowSpacing_ = rowSpacing;
    scaleToFit_ = scaleToFit;
    seen_.clear();
    for (engine::Transform* child : transform()->children())
        seen_.push_back({child, child->gameObject()->activeSelf(), child->worldStamp()});
}

void ButtonRow::Arrange() {
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    std::vector<engine::RectTransform*> shown;
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->activeSelf())
            if (auto* rt = child->GetComponent<engine::RectTransform>()) shown.push_back(rt);
    // With nothing to show, rows_ and the header keep what the last layout gave them.
    if (shown.empty()) return;
    const int count = static_cast<int>(shown.size());
    // Rounds up: 7 children at 3 per row give (7 + 2) / 3 = 3 rows, filled 3, 2 and 2.
    const int rows = maxPerRow > 0 ? (count + maxPerRow - 1) / maxPerRow : 1;
    const int longest = (count + rows - 1) / rows;  // the top rows take the extra ones
    const float n = static_cast<float>(longest);
    const float width = std::max(0.f, own->rect().width - 2.f * margin);
    // A row holds n children and n - 1 gaps. For a free width of 600, three children and a spacing
    // of 16, each may be (600 - 32) / 3, about 189 wide.
    const float fit = (width - spacing * (n - 1.f)) / n;
    // The floor of 1 keeps sizes and scales positive when margins and gaps use up the width.
    const float w = std::max(1.f, std::min(maxSize.x, fit));
    // The height shrinks by the same ratio as the width, which needs a non-zero maxSize.x.
    const float h = maxSize.y * (w / maxSize.x);
    int next = 0;
    for (int row = 0; row < rows; ++row) {
        // Rows of nearly equal length: `count` split as evenly as it goes.
        const int inRow = count / rows + (row < count % rows ? 1 : 0);
        const float y = static_cast<float>(rows - 1 - row) * (h + rowSpacing);
        const float total = w * static_cast<float>(inRow) + spacing * (inRow - 1.f);
        // Positions are centres: three children 100 wide with gaps of 16 total 332, so they land
        // at -116, 0 and 116.
        float x = -total / 2.f + w / 2.f;
        for (int k = 0; k < inRow; ++k, ++next) {
            engine::RectTransform* rt = shown[next];
            const engine::Vector2 size = scaleToFit ? maxSize : engine::Vector2{w, h};
            // Only on a change: every write marks the element as moved.
            if (rt->anchoredPosition() != engine::Vector2{x, y} || rt->sizeDelta() != size)
                rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, size);
            if (scaleToFit) {
                const engine::Vector3 scale{w / maxSize.x, w / maxSize.x, 1.f};
                if (rt->transform()->localScale() != scale) rt->transform()->SetLocalScale(scale);
            }
            x += w + spacing;
        }
    }
    rows_ = rows;
    if (header) {
        // The header's centre, in its own parent's space, from the top row's top edge.
        const float top =
            own->anchoredPosition().y + static_cast<float>(rows - 1) * (h + rowSpacing) + h / 2.f;
        const float y = top + headerGap + header->sizeDelta().y / 2.f;
        if (header->anchoredPosition().y != y)
            header->SetAnchoredPosition({header->anchoredPosition().x, y});
    }
}
