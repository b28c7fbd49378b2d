/*
 * Marks its object for the racers' probes and computes the push in world axes; only the added
 * forward part turns with the racer.
 */
#include "dino_race/ObstacleBehaviour.h"

#include "dino_race/DinoLayers.h"
#include "dino_race/MainController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void ObstacleBehaviour::Awake() {
    gameObject()->layer = dino_layers::kObstacle;
}

engine::Vector3 ObstacleBehaviour::ExtraForcePush(const MainController& racer) const {
    if (!forceOnLocalForward) return extraForce;
    return racer.transform()->forward() + extraForce;
}
