/*
 * Runs a loading screen from creation to its own destruction. Awake decides whether this is the
 * first load, OnEnable then ends at once or asks for the MREC, Update moves the bar, and End tells
 * the listeners and cleans up. The static flag and instance pointer describe the screen that woke
 * last.
 */
#include "monetization/ads/MrecLoadingScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/ads/LoadingFill.h"
#include "monetization/events/Qv_Extensions.h"

namespace Monetization::AdsManagement {
namespace {
engine::StaticReset::Entry g_reset{"MrecLoadingScreen",
                                   [] { MrecLoadingScreen::isLoading = false; }};
}

void MrecLoadingScreen::Awake() {
    _startingFillXPos = loadingFillRT ? loadingFillRT->anchoredPosition().x : 0.f;
    _fillImmediately = false;
    _instance = this;
    isLoading = true;
    _firstTimeLoad = engine::Time::time() < 3.f;
}

void MrecLoadingScreen::OnEnable() {
    // Enabling the object again must not request the ad a second time.
    if (_enabledOnce) return;
    _enabledOnce = true;
    _mrecShown = false;
    if (_firstTimeLoad) {
        End();
        return;
    }
    transform()->SetAsLastSibling();
    if (showMrec) {
        _mrecShown = true;
        if (AdsManager::Instance) AdsManager::Instance->ShowMrec();
    }
}

void MrecLoadingScreen::Update() {
    if (!isLoading || _ended) return;
    const float duration = Qv_Extensions::NotEditor ? splashTime : editorSplashTime;
    // With the defaults, 0 to 0.7 takes 0.7 / (2 / 7) = 2.45 s and the rest 0.3 / (0.5 / 7) = 4.2
    // s, about 6.65 s in all.
    _lastFill = detail::NextFill(_lastFill, engine::Time::deltaTime(), duration, slowDownAtFill,
                                 _fillImmediately);
    detail::PlaceBar(loadingFillRT, _startingFillXPos, _lastFill);
    if (_lastFill >= 1.f) End();
}

void MrecLoadingScreen::End() {
    if (_ended) return;
    _ended = true;
    isLoading = false;
    // Released before the listeners run, so if one creates a new screen, this one's OnDestroy
    // leaves the new state alone.
    if (_instance == this) _instance = nullptr;
    if (!_firstTimeLoad || invokeScreenEndFirstTime) onLoadingScreenEnded.Invoke();
    if (_mrecShown && AdsManager::Instance) AdsManager::Instance->HideMrec();
    engine::Object::Destroy(gameObject());
}

void MrecLoadingScreen::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
        isLoading = false;
    }
}

}  // namespace Monetization::AdsManagement
