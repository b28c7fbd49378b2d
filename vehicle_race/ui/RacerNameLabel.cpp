/*
 * Keeps a name label over a racer by projecting a point above the racer to the screen each
 * LateUpdate and converting it to canvas units. The name is copied in once, as soon as the racer
 * has an AIManager.
 */
#include "vehicle_race/ui/RacerNameLabel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/VehicleMainController.h"

void RacerNameLabel::LateUpdate() {
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    engine::Camera* cam = engine::Camera::main();
    if (!rect || !racer || !cam) return;
    // The true argument takes in inactive texts too, so the name also reaches parts that are
    // hidden at that moment.
    const auto texts = gameObject()->GetComponentsInChildren<engine::Text>(true);
    if (!named_) {
        // The brain draws its name when it is created; the label shows it from then on.
        if (auto* brain = racer->GetComponent<AIManager>()) {
            for (engine::Text* t : texts) t->text = brain->nameText;
            named_ = true;
        }
    }
    const engine::Vector3 screen = cam->WorldToScreenPoint(racer->transform()->position() +
                                                           engine::Vector3(0.f, heightAbove, 0.f));
    // The z of the screen point is its depth before the camera; a point behind it would still give
    // an x and y, but a misleading one.
    const bool inFront = screen.z > 0.f;
    // The children are switched rather than this object, because an inactive object would get no
    // LateUpdate and could not show itself again.
    for (engine::Transform* part : transform()->children())
        if (part->gameObject()->activeSelf() != inFront) part->gameObject()->SetActive(inFront);
    if (!inFront) return;
    engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    // Screen pixels become canvas units: with a scale factor of 2, pixel 1080 lands at 540.
    // Without a usable canvas scale, 1 is used.
    const float scale = root && root->scaleFactor() > 0.f ? root->scaleFactor() : 1.f;
    rect->SetAnchoredPosition(engine::Vector2(screen.x, screen.y) / scale);
}
