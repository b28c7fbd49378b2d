/*
 * Dresses a placed course segment: recolours its visible body, adds a random decoration in the
 * same palette, and reports where the next segment begins.
 */
#include "vehicle_race/SimplePlatform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "vehicle_race/PlatformLook.h"

void SimplePlatform::SetVariant(platformVariant variant) {
    if (!variants.empty() && variants[0]) {
        variants[0]->SetActive(true);
        for (PlatformLook* look : variants[0]->GetComponentsInChildren<PlatformLook>(true))
            look->ApplyPalette(variant);
    }
    if (!decor.empty()) {
        // The index is used as drawn, so the upper end must be exclusive: three entries give 0, 1
        // or 2. Drawing a null entry adds no decoration.
        const int i = engine::Random::Range(0, static_cast<int>(decor.size()));
        if (decor[static_cast<size_t>(i)]) {
            engine::GameObject* d =
                engine::Instantiate(*decor[static_cast<size_t>(i)], transform());
            d->transform()->SetLocalPosition(decorPosition);
            for (PlatformLook* look : d->GetComponentsInChildren<PlatformLook>(true))
                look->ApplyPalette(variant);
        }
    }
}

engine::Vector3 SimplePlatform::EndPoint() const {
    return endPoint ? endPoint->position() : engine::Vector3::zero();
}
