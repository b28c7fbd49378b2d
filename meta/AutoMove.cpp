/*
 * Sets the position each frame from the origin stored in Start plus the sine offsets, overwriting
 * other moves; at the default step a cycle takes about 79 frames.
 */
#include "meta/AutoMove.h"

#include <cmath>

#include "engine/core/Transform.h"

void AutoMove::Start() {
    m_Orig = transform()->position();
}

void AutoMove::Update() {
    m_AccumulatorX += m_VelocityX;
    m_AccumulatorY += m_VelocityY;
    m_AccumulatorZ += m_VelocityZ;
    transform()->SetPosition(m_Orig + engine::Vector3{std::sin(m_AccumulatorX) * m_AmplitudeX,
                                                      std::sin(m_AccumulatorY) * m_AmplitudeY,
                                                      std::sin(m_AccumulatorZ) * m_AmplitudeZ});
}
