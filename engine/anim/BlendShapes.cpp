/*
 * Stores one float weight per blend shape behind bounds-checked access.
 */
#include "engine/anim/BlendShapes.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

void BlendShapes::SetBlendShapeCount(int count) {
    // A negative count acts as 0; weights below the new size are kept.
    weights_.resize(count > 0 ? count : 0, 0.f);
}

float BlendShapes::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= blendShapeCount()) return 0.f;
    return weights_[static_cast<size_t>(index)];
}

void BlendShapes::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= blendShapeCount()) {
        Debug::LogError("BlendShapes: index " + std::to_string(index) + " is out of range (" +
                        std::to_string(blendShapeCount()) + " shapes)");
        return;
    }
    // Stored as given, without clamping to the 0..100 range.
    weights_[static_cast<size_t>(index)] = weight;
}

}  // namespace engine
