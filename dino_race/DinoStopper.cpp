#include "dino_race/DinoStopper.h"

#include "dino_race/MainController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

void DinoStopper::OnTriggerEnter(engine::Collider* other) {
    // A form's collider sits on the form, whose parent is the racer.
    engine::Transform* parent = other->transform()->parent();
    if (!parent) return;
    if (auto* racer = parent->gameObject()->GetComponent<MainController>())
        racer->speedModifier = 0.f;
}
