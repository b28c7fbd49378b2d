#pragma once
// The sliding arrow of the win panel. While it moves it sweeps its horizontal offset between
// -rotationRange and +rotationRange (canvas units) and is held for a frame at each edge; every
// frame the offered reward follows the zone under it (UiManager::UpdateAdCashValue).
#include "engine/core/Behaviour.h"

namespace engine {
class RectTransform;
}

class ArrowMultiplier : public engine::MonoBehaviour {
public:
    engine::RectTransform* _rt = nullptr;  // the arrow; its own element when left empty
    float rotationRange = 85.f;
    float rotationSpeed = 10.f;  // canvas units per second, before the factor 1.5
    float _currentRotation = 0.f;
    int _rotationDirection = 1;
    bool _canRotate = false;

    static inline ArrowMultiplier* instance = nullptr;

    // 5 in the middle zone, 3 beside it, 2 at the ends (and exactly on a zone border at ±82).
    int GetMultiplier() const;
    static int MultiplierAt(float x);
    void RotateArrow() { _canRotate = true; }
    void StopArrow() { _canRotate = false; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
