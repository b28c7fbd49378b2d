#pragma once
// Opens and closes one panel of the dino interface, with the pop-in of PanelAnimation built from
// the authored values below. A closed panel is hidden once its closing animation has run; the
// game time scale is 0 only while a panel with a pauseGameDelay is open, and closing any panel
// sets it back to 1.
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

enum class PanelType : int {
    Main = 0,
    Gameplay = 1,
    Settings = 2,
    Win = 3,
    Failed = 4,
    Progression = 5
};

class PanelManager : public engine::MonoBehaviour {
public:
    bool isActive = false;
    PanelType panelCategory = PanelType::Main;
    float openTime = 0.5f, closeTime = 0.5f;  // seconds
    float bgFade = 0.3f;                      // the background's opacity when open
    float popScaleFact = 1.2f;                // overshoot of the content's pop
    float sequentialPopupTime = 0.15f, sequentialPopupDelay = 0.1f;  // seconds
    float latePopTime = 2.f;                                         // seconds
    float openDelay = 0.f;                                           // seconds
    float pauseGameDelay = 0.f;  // not 0: the game pauses this many seconds after opening
    engine::Image* blackFadedBg = nullptr;
    engine::RectTransform* mainPanelParent = nullptr;
    engine::RectTransform* latePopObjRT = nullptr;  // optional
    std::vector<engine::RectTransform*> sequentialPopupRTs;

    void OpenPanel();
    void ClosePanel();
    void PauseGameMethod();
    // The PauseGame property: true pauses as PauseGameMethod does, false sets the time scale to 1.
    void SetPauseGame(bool pause);
    float timeScaleAtPause() const { return _timeScaleAtPause; }

    void Awake() override;

private:
    void Animate(bool open);

    engine::RectTransform* _panelRT = nullptr;
    bool _haveLatePopObject = false;
    float _timeScaleAtPause = 1.f;
};
