#pragma once
// Blend shape weights of one mesh (0..100 each, as the renderer expects), so game code can
// shape models (a young/old body, eye shapes) and the renderer can read them back.
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class BlendShapes : public Component {
public:
    int blendShapeCount() const { return static_cast<int>(weights_.size()); }
    // New shapes start at weight 0; shrinking drops the last ones.
    void SetBlendShapeCount(int count);
    // 0 for an index out of range.
    float GetBlendShapeWeight(int index) const;
    // An index out of range logs an error and changes nothing.
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& weights() const { return weights_; }

private:
    std::vector<float> weights_;
};

}  // namespace engine
