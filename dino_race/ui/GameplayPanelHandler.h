#pragma once
// The race panel: one species button per species of the level, and a strip of racer icons that
// follow the racers' progress, one racer updated per frame, from -iconUIBound at the start to
// +iconUIBound at the finish.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine
class DinoSwitchingButton;

class GameplayPanelHandler : public engine::MonoBehaviour {
public:
    // Builds one switching button under the grid (the template of a button).
    std::function<DinoSwitchingButton*(engine::Transform* grid)> switchingButtonPrefab;
    engine::GameObject* switchingButtonGrid = nullptr;
    std::vector<engine::Transform*> _players;  // the racers, in the order found
    int _currentUpdatingIndex = 0;
    bool _isInitialized = false;
    std::vector<engine::RectTransform*> dinoIconsRTs;  // one per racer, same order
    float iconUIBound = 340.f;                         // half the strip's width, canvas units
    int _playerIconIndex = 0;
    std::vector<DinoSwitchingButton*> buttons;  // the buttons built, in the level's order

    void Initialize();
    // The button of a species, if the level offers it.
    DinoSwitchingButton* ButtonFor(int dinoType) const;

    void Update() override;
};
