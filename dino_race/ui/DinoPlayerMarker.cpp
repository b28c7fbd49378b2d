/*
 * Lays small bars in a circle under its object and animates that circle as one piece. Build has to
 * run first, because it sets the transform that LateUpdate turns and scales; until then LateUpdate
 * returns at once and its clock stands still.
 */
#include "dino_race/ui/DinoPlayerMarker.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/MeshRenderer.h"

using engine::PrimitiveType;
using engine::Vector3;

void DinoPlayerMarker::Build(const engine::Color& tint) {
    // A ring of short flat bars round the feet: the ground (and the shadow) shows through.
    engine::CompositeModel ring{"Ring", {}};
    constexpr int kBars = 18;
    for (int i = 0; i < kBars; ++i) {
        const float a = 360.f * static_cast<float>(i) / kBars;
        const float r = a * engine::Mathf::Deg2Rad;
        // Each bar is yawed by the same angle that places it, so its long side follows the
        // tangent. Bar 0 lies at (0, 0.07, 1.15) with its 0.36 length along x.
        ring.parts.push_back({"Bar",
                              PrimitiveType::Cube,
                              {1.15f * std::sin(r), 0.07f, 1.15f * std::cos(r)},
                              {0, a, 0},
                              {0.36f, 0.04f, 0.14f},
                              tint});
    }
    ring_ = ring.Build(transform())->transform();
    for (auto* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
        r->material.emission = 0.45f;  // reads in shade too
}

void DinoPlayerMarker::LateUpdate() {
    if (!ring_) return;
    time_ += engine::Time::deltaTime();
    // Turning slowly, breathing a little.
    ring_->SetLocalEulerAngles(Vector3(0.f, std::fmod(time_ * 40.f, 360.f), 0.f));
    // The scale swings between 0.94 and 1.06, about 1.6 seconds a breath.
    ring_->SetLocalScale(Vector3::one() * (1.f + 0.06f * std::sin(time_ * 4.f)));
}
