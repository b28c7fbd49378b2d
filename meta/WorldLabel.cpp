/*
 * Projects the target's point to the screen every frame, then either hides the content or moves
 * and scales the label in canvas units.
 */
#include "meta/WorldLabel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void WorldLabel::LateUpdate() {
    auto* rt = GetComponent<engine::RectTransform>();
    engine::Camera* cam = engine::Camera::main();
    if (!rt || !cam) return;
    const bool alive = target && target->gameObject()->activeInHierarchy();
    const engine::Vector3 s =
        alive ? cam->WorldToScreenPoint(target->position() + offset) : engine::Vector3{};
    engine::Canvas* canvas = rt->canvas();
    const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    // With referenceDistance 10, a depth of 12.5 gives 0.8, while a depth of 20 would give 0.5 and
    // is held at 0.75.
    const float k = referenceDistance > 0.f && s.z > 0.f
                        ? std::clamp(referenceDistance / s.z, minScale, 1.f)
                        : 1.f;
    const bool clear = s.y / scale - rt->sizeDelta().y * 0.5f * k >= bottomReserve;
    const bool shown = alive && s.z > 0.f && clear;
    // This object stays active, since its own LateUpdate has to bring the content back.
    if (content && content->activeSelf() != shown) content->SetActive(shown);
    if (!shown) return;
    rt->SetAnchoredPosition({s.x / scale, s.y / scale});
    if (content) content->transform()->SetLocalScale({k, k, 1.f});
}
