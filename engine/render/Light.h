#pragma once
// The scene's sun: a directional light shining along its object's +Z. The most recently enabled
// one lights the scene; without one, RenderSettings' sun does.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::Hex(0xFFF4E0);
    float intensity = 0.85f;

    // The light in use, or nullptr.
    static Light* sun();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
