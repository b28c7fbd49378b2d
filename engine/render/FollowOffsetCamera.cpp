/*
 * Moves its object to the target's position plus the offset, then turns it, so that the view
 * direction is taken from the new position.
 */
#include "engine/render/FollowOffsetCamera.h"

#include "engine/core/Transform.h"

namespace engine {

void FollowOffsetCamera::Start() {
    if (keepStartOffset && target) offset = transform()->position() - target->position();
}

void FollowOffsetCamera::LateUpdate() {
    const Transform* t = target.get();
    if (!t) return;
    const Vector3 p = t->position();
    transform()->SetPosition(p + offset);
    const Vector3 look = p + lookOffset;
    // A look point on the camera itself gives no direction; the rotation then stays.
    if (lookAtTarget && (look - transform()->position()).sqrMagnitude() > 1e-8f)
        transform()->LookAt(look);
}

}  // namespace engine
