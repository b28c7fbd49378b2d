/*
 * Eases the camera toward the target plus offset after each frame's updates, then turns it toward
 * lookAt from the position it has really reached; Start snaps it there with a full step.
 */
#include "meta/TownCamera.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void TownCamera::Start() {
    Snap();
}

void TownCamera::Snap() {
    Place(1.f);
}

void TownCamera::LateUpdate() {
    Place(follow * engine::Time::deltaTime());
}

void TownCamera::Place(float t) {
    if (!target) return;
    const engine::Vector3 at = target->position();
    const engine::Vector3 want = at + offset;
    const engine::Vector3 pos = engine::Vector3::Lerp(transform()->position(), want, t);
    transform()->SetPosition(pos);
    const engine::Vector3 dir = (at + lookAt) - pos;
    // A direction of almost no length gives no heading, so the old rotation stays.
    if (dir.sqrMagnitude() > 1e-6f) transform()->SetRotation(engine::Quaternion::LookRotation(dir));
}
