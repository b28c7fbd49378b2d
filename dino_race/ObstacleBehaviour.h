#pragma once
// The platform behaviours of one collider that racers detect; its object goes on layer 6 when
// created (the racers' detection layer).
#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsEnums.h"

class MainController;

class ObstacleBehaviour : public engine::MonoBehaviour {
public:
    Behaviours behaviours = Behaviours::None;
    engine::Vector3 extraForce{};
    engine::ForceMode forceMode = engine::ForceMode::Force;
    bool forceOnLocalForward = false;

    // The extra force a jumping species takes on this ground every fixed step: extraForce, or
    // with forceOnLocalForward the racer's forward axis plus extraForce.
    engine::Vector3 ExtraForcePush(const MainController& racer) const;

    void Awake() override;
};
