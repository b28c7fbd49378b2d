#pragma once
// One species button of the race panel. A tap selects it, deselects the button selected before
// and switches the player's racer to its species; taps while the racer is switching are ignored
// entirely. The selected look is a sprite and a tint (the art is drawn in grey levels).
#include <string>

#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class DinoSwitchingButton : public engine::MonoBehaviour {
public:
    // The button selected last; at most one at a time (clears itself with its button).
    static inline engine::Ref<DinoSwitchingButton> _selectedButton;

    DinoType dinoType = DinoType::Struthiomimus;
    engine::RectTransform* _bgRT = nullptr;
    engine::Image* bgImage = nullptr;
    engine::Image* iconImage = nullptr;
    bool _selected = false;
    engine::Vector3 _originalScale = engine::Vector3::one();
    std::string selectedSprite, deselectedSprite;
    engine::Color selectedColor = engine::Color::Hex(0xFF8A1F);
    engine::Color deselectedColor = engine::Color::Hex(0x2B3A67);
    float selectedScaleFactor = 1.15f;

    // Sets up a new button for `type`: its icon, its scale, selected when it is the level's
    // first species.
    void UpdateData(DinoType type);
    void OnClick() { Select(true); }
    void Select(bool select);
};
