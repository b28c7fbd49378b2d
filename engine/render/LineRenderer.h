#pragma once
// A line through points, drawn as a flat ribbon that faces the camera, with a width and colour
// blended from start to end. Points are world positions, or local to the object when
// useWorldSpace is false.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class LineRenderer : public Component {
public:
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point to the first
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points are at the origin; a negative count is treated as 0.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored with a warning line.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
    const std::vector<Vector3>& positions() const { return positions_; }
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(const Color& c) { startColor = endColor = c; }

    // A point in world space (applies the object's transform when useWorldSpace is false).
    Vector3 WorldPosition(int index) const;

    static const std::vector<LineRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
