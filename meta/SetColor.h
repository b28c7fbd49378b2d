#pragma once
// Gives one renderer its own look: with `changeTexture` its material number `MatIndex` takes
// the `texture` look at once, otherwise its material's colour tweens to `color` over 0.1 s.
// Renderers here draw flat colours, so a texture is given as the colour it reads as; every
// MeshRenderer owns its material, so the change never reaches another object.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
}

class SetColor : public engine::MonoBehaviour {
public:
    engine::Ref<engine::MeshRenderer> ren;
    engine::Color color = engine::Color::white();
    bool changeTexture = false;
    int MatIndex = 0;
    engine::Color texture = engine::Color::white();

    void Start() override;

    static constexpr float kTweenSeconds = 0.1f;
};
