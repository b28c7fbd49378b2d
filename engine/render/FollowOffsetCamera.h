#pragma once
// Keeps its object at a fixed world offset from a target, every LateUpdate, optionally looking
// at a point near the target. The target is expected to move before LateUpdate (in Update or
// the fixed steps), as bodies and characters do. With `keepStartOffset` the offset is whatever
// separates the two at Start, so a camera placed by hand keeps its framing.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

class FollowOffsetCamera : public Behaviour {
public:
    Ref<Transform> target;
    Vector3 offset{0.f, 5.5f, -9.f};  // world units, from the target's position
    bool keepStartOffset = false;
    bool lookAtTarget = true;
    Vector3 lookOffset{0.f, 1.f, 4.f};  // world units from the target: the point looked at

    void Start() override;
    void LateUpdate() override;
};

}  // namespace engine
