#pragma once
// A rock or timber obstacle that a Styracosaurus shatters: the request switches its colliders
// off at once, and `delay` seconds later the whole model gives way to its pieces, which fly as
// rigid bodies; the obstacle is removed 5 s after that. Intact -> breaking -> broken.
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
}  // namespace engine
class Styracosaurus_DinoController;

class Breakable : public engine::MonoBehaviour {
public:
    float blocksMassAfterBreak = 5.f;
    engine::GameObject* singleModel = nullptr;
    engine::GameObject* piecesContainer = nullptr;
    bool broken = false;
    engine::ParticleSystem* breakingParticles = nullptr;  // optional
    std::vector<engine::Collider*> collidersToDisable;
    bool timber = false;  // logs (the timber break sound) rather than rock

    // Ignored while a break is scheduled or done (the first request's values stay).
    void Break(float explosionPower, float forwardForce, float delay,
               Styracosaurus_DinoController* breakingStyro, bool isPlayer);
    bool breaking() const { return _breaking; }
    Styracosaurus_DinoController* breakingStyro() const { return _breakingStyro; }
    float explosionPower() const { return _explosionPower; }

    void Awake() override;

private:
    void DoBreak();

    bool _breaking = false;
    bool _breakingByPlayer = false;
    Styracosaurus_DinoController* _breakingStyro = nullptr;
    float _explosionPower = 0.f;
    float _forwardForce = 0.f;
};
