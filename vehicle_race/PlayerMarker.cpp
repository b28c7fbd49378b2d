/*
 * Assembles an arrow from three primitives and then, each frame, bobs and turns the whole object
 * in its parent's space.
 */
#include "vehicle_race/PlayerMarker.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/MeshRenderer.h"

using engine::PrimitiveType;
using engine::Vector3;

void PlayerMarker::Build(const engine::Color& tint) {
    const engine::Color white = engine::Color::Hex(0xFFFFFF);
    engine::CompositeModel arrow{
        "Arrow",
        {
            {"Ring", PrimitiveType::Cylinder, {0, 0.4f, 0}, {}, {0.7f, 0.06f, 0.7f}, white},
            {"Head", PrimitiveType::Cone, {0, 0.f, 0}, {180, 0, 0}, {0.6f, 0.6f, 0.6f}, tint},
            {"Tail", PrimitiveType::Cylinder, {0, 0.5f, 0}, {}, {0.24f, 0.2f, 0.24f}, tint},
        }};
    arrow.BuildInto(gameObject());
    // Runs after BuildInto, which creates the children it brightens.
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* r = transform()->GetChild(i)->gameObject()->GetComponent<engine::MeshRenderer>())
            r->material.emission = 0.35f;  // reads in shade too
}

void PlayerMarker::LateUpdate() {
    time_ += engine::Time::deltaTime();
    // At the default height of 3.9 the arrow moves between 3.72 and 4.08, one cycle taking about
    // two seconds.
    transform()->SetLocalPosition(Vector3(0.f, height + 0.18f * std::sin(time_ * 3.2f), 0.f));
    // A full turn takes four seconds; the remainder keeps the angle below 360, so 5 seconds give
    // 450 and then 90.
    transform()->SetLocalEulerAngles(Vector3(0.f, std::fmod(time_ * 90.f, 360.f), 0.f));
}
