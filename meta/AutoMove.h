#pragma once
// Bobs a decoration around its start position along three sine waves. The angles advance by a
// fixed step per frame, so the motion follows the frame count, not the clock.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class AutoMove : public engine::MonoBehaviour {
public:
    float m_AmplitudeX = 3.f, m_AmplitudeY = 3.f, m_AmplitudeZ = 3.f;
    float m_VelocityX = 0.08f, m_VelocityY = 0.08f, m_VelocityZ = 0.08f;  // radians per frame
    float m_AccumulatorX = 0.f, m_AccumulatorY = 0.f, m_AccumulatorZ = 0.f;
    engine::Vector3 m_Orig{};

    void Start() override;
    void Update() override;
};
