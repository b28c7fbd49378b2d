#include "meta/WorldLabel.h"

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
    const bool shown = alive && s.z > 0.f;
    if (content && content->activeSelf() != shown) content->SetActive(shown);
    if (!shown) return;
    engine::Canvas* canvas = rt->canvas();
    const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    rt->SetAnchoredPosition({s.x / scale, s.y / scale});
}
