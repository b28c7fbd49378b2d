#include "game_ui/ButtonRow.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

void ButtonRow::Arrange() {
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    std::vector<engine::RectTransform*> shown;
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->activeSelf())
            if (auto* rt = child->GetComponent<engine::RectTransform>()) shown.push_back(rt);
    if (shown.empty()) return;
    const float n = static_cast<float>(shown.size());
    const float width = std::max(0.f, own->rect().width - 2.f * margin);
    const float fit = (width - spacing * (n - 1.f)) / n;
    const float w = std::max(1.f, std::min(maxSize.x, fit));
    const float h = maxSize.y * (w / maxSize.x);
    const float total = w * n + spacing * (n - 1.f);
    float x = -total / 2.f + w / 2.f;
    for (engine::RectTransform* rt : shown) {
        // Only on a change: every write marks the element as moved.
        if (rt->anchoredPosition() != engine::Vector2{x, 0.f} ||
            rt->sizeDelta() != engine::Vector2{w, h})
            rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0.f}, {w, h});
        x += w + spacing;
    }
}
