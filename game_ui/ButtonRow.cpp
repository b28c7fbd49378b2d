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
    if (width != width_ || maxSize != maxSize_ || spacing != spacing_ || margin != margin_)
        return true;
    const auto& kids = transform()->children();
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
