#pragma once
// A form button of the race: tapping it switches the player to ButtonShape. While it is
// revealed at the start of a race its picture cycles through `sprites` until the start sequence
// sets StopAnimation. The hover board button is bought with a rewarded ad and, once used, takes
// the whole row away.
#include <string>
#include <vector>

#include "vehicle_race/ShapeButtonBase.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class VehicleMainController;

// ButtonShape and hand (the tutorial hand on this button) come from ShapeButtonBase, the part
// the race reads.
class ShapeTransfromButtonHandler : public ShapeButtonBase {
public:
    static constexpr float kFrameTime = 0.2f;
    static constexpr float kRevealEnd = 0.3f;
    static constexpr float kHoverboardDelay = 0.1f;

    engine::GameObject* selected = nullptr;
    engine::GameObject* NotSelected = nullptr;
    std::vector<std::string> sprites;  // reveal frames (sprite names)
    int index = 0;
    engine::Image* vehicle = nullptr;    // the form's own picture
    engine::Image* animation = nullptr;  // the reveal picture
    VehicleMainController* player = nullptr;
    bool StopAnimation = false;

    void OnClickButton();
    void OnCLickHOverBoard();
    void InvokeHoverboard();
    void ShowhandTutorial();
    void DisableHand();

    // The reveal has ended and the form's picture shows.
    bool revealed() const { return revealed_; }

    void Start() override;
    void OnEnable() override;

private:
    engine::Coroutine Reveal();
    bool revealed_ = false;
    // The hover board's ad was asked for and not refused: one ad buys it once, so a second
    // tap (even in the frame its reward comes) starts nothing.
    bool hoverboardAdAsked_ = false;
};
