/*
 * Places a progress dot between its two end positions every frame; progress 0.25 puts it a quarter
 * of the way along.
 */
#include "vehicle_race/DotDistanceCovered.h"

#include "engine/core/Transform.h"
#include "vehicle_race/VehicleMainController.h"

void DotDistanceCovered::Update() {
    if (!controller || !rect) return;
    // Clamped so the dot cannot leave the track at either end.
    const float p = engine::Mathf::Clamp01(controller->distanceConvered);
    rect->SetLocalPosition(lerpStartPos + (lerpEndPos - lerpStartPos) * p);
}
