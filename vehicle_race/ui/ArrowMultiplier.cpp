/*
 * Sweeps the arrow by writing its local x, and maps that x to a multiplier of 5, 3 or 2. Update
 * first offers the reward for the position the last frame left, then moves the arrow if
 * RotateArrow has allowed it. UiManager's stopArrowMovement freezes the offer and StopArrow
 * freezes the motion, each without the other.
 */
#include "vehicle_race/ui/ArrowMultiplier.h"

#include <cmath>

#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "vehicle_race/ui/UiManager.h"

namespace {
const engine::StaticReset::Entry kReset{"ArrowMultiplier",
                                        [] { ArrowMultiplier::instance = nullptr; }};
}  // namespace

void ArrowMultiplier::Awake() {
    instance = this;
    if (!_rt) _rt = GetComponent<engine::RectTransform>();
}

void ArrowMultiplier::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int ArrowMultiplier::MultiplierAt(float x) {
    if (x > -82.f && x < 82.f) return 5;
    if (x > 82.f && x < 251.f) return 3;
    if (x > -242.f && x < -82.f) return 3;
    return 2;
}

int ArrowMultiplier::GetMultiplier() const {
    const engine::Transform* t = _rt ? _rt->transform() : transform();
    return MultiplierAt(t->localPosition().x);
}

void ArrowMultiplier::Update() {
    if (UiManager* ui = UiManager::instance; ui && !ui->stopArrowMovement)
        ui->UpdateAdCashValue(GetMultiplier() * ui->levelCash);
    if (!_canRotate) return;
    _currentRotation += rotationSpeed * _rotationDirection * engine::Time::deltaTime() * -1.5f;
    // With direction 1 the negative factor moves the arrow towards -x; reaching -85 flips the
    // direction to -1 and clamps x to -85, so the next step heads back.
    if (std::fabs(_currentRotation) >= rotationRange) {
        const int old = _rotationDirection;
        _rotationDirection = -old;
        _currentRotation = rotationRange * static_cast<float>(-old);
    }
    engine::Transform* t = _rt ? _rt->transform() : transform();
    const engine::Vector3 p = t->localPosition();
    t->SetLocalPosition({_currentRotation, p.y, 0.f});
}
