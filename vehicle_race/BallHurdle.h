#pragma once
// A ball on the course (tag "Ball") that only its breaker form (`canpass`) or the hover board
// breaks, by touching it. Other forms stop in front of it by their own forward ray.
#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
}  // namespace engine

class BallHurdle : public engine::MonoBehaviour {
public:
    VehicleType canpass = VehicleType::ZombieTruck;
    engine::GameObject* particle = nullptr;      // break effect, optional
    engine::AudioSource* audio = nullptr;        // break sound, optional
    engine::Collider* collider = nullptr;        // the ball's own collider (found on Start)
    engine::GameObject* meshrenderer = nullptr;  // the ball's look (found on Start)

    void disableHurdle();
    bool broken() const { return broken_; }

    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override { Touch(c); }
    void OnCollisionStay(const engine::Collision& c) override { Touch(c); }

private:
    void Touch(const engine::Collision& c);
    bool broken_ = false;
};
