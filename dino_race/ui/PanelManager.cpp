/*
 * Moves a panel between open and closed, with isActive as the state and delayed calls for the
 * effects that come later. Opening may schedule a pause and closing schedules the hiding of the
 * object; each cancels the other's pending call, so a quick open and close leaves no late effect
 * behind. Both hand the same set of parts and timings to PanelAnimation through Animate.
 */
#include "dino_race/ui/PanelManager.h"

#include "dino_race/SoundManager.h"
#include "dino_race/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game_ui/PanelAnimation.h"

namespace {
constexpr const char* kPause = "PauseGameMethod";
constexpr const char* kHide = "HideClosed";
}  // namespace

void PanelManager::Awake() {
    _panelRT = GetComponent<engine::RectTransform>();
    transform()->SetLocalScale(engine::Vector3::zero());
    _haveLatePopObject = latePopObjRT != nullptr;
    isActive = false;
    _timeScaleAtPause = engine::Time::timeScale();
}

void PanelManager::OpenPanel() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (isActive) return;
    // A panel reopened during its closing animation still has a hide pending, which is dropped
    // here.
    CancelInvoke(kHide);
    if (pauseGameDelay != 0.f) Invoke(kPause, pauseGameDelay, [this] { PauseGameMethod(); });
    isActive = true;
    transform()->SetLocalScale(engine::Vector3::one());
    if (blackFadedBg) {
        blackFadedBg->gameObject()->SetActive(true);
        // Background and content start from their invisible state, whatever an interrupted
        // animation left behind.
        blackFadedBg->color.a = 0.f;
    }
    if (mainPanelParent) mainPanelParent->transform()->SetLocalScale(engine::Vector3::zero());
    Animate(true);
    SoundManager::PlaySound(SoundType::TapSound);
}

void PanelManager::ClosePanel() {
    // Time resumes ahead of the isActive check, so closing a panel that is already closed still
    // ends a pause.
    engine::Time::SetTimeScale(1.f);
    if (!isActive) return;
    // With a pauseGameDelay of 1, a panel closed after 0.5 s would otherwise freeze the game once
    // it had gone.
    CancelInvoke(kPause);
    isActive = false;
    SoundManager::PlaySound(SoundType::TapSound);
    Animate(false);
    // Hidden once the content has shrunk away, unless it was opened again meanwhile.
    Invoke(kHide, closeTime, [this] {
        if (!isActive) gameObject()->SetActive(false);
    });
    // Leaving the settings is the moment when a name typed there is stored.
    if (panelCategory == PanelType::Settings && UIManager::instance)
        UIManager::instance->UpdatePlayerName();
}

void PanelManager::PauseGameMethod() {
    _timeScaleAtPause = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.f);
}

void PanelManager::SetPauseGame(bool pause) {
    if (pause)
        PauseGameMethod();
    else
        engine::Time::SetTimeScale(1.f);
}

void PanelManager::Animate(bool open) {
    PanelAnimation::Parts parts;
    parts.background = blackFadedBg;
    parts.content = mainPanelParent ? mainPanelParent->transform() : nullptr;
    for (engine::RectTransform* rt : sequentialPopupRTs)
        parts.sequential.push_back(rt->transform());
    // The flag is taken in Awake, so a latePopObjRT assigned afterwards is not animated.
    if (_haveLatePopObject) parts.latePop = latePopObjRT->transform();
    PanelAnimation::Settings s;
    s.openTime = openTime;
    s.closeTime = closeTime;
    s.bgFade = bgFade;
    s.popScaleFact = popScaleFact;
    s.sequentialPopupTime = sequentialPopupTime;
    s.sequentialPopupDelay = sequentialPopupDelay;
    s.latePopTime = latePopTime;
    s.openDelay = openDelay;
    if (open)
        PanelAnimation::Open(parts, s);
    else
        PanelAnimation::Close(parts, s);
}
