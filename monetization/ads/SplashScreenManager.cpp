/*
 * Drives the splash bar from Awake to End, which raises the event and destroys the object. The
 * first-load flag taken in Awake picks the path: OnEnable brings a first-start screen to the front
 * and lets Update fill it, but ends a later one immediately. FillImmediately reaches the current
 * screen through the static instance and only sets a flag that the next Update reads.
 */
#include "monetization/ads/SplashScreenManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "monetization/ads/LoadingFill.h"
#include "monetization/events/Qv_Extensions.h"

namespace Monetization::AdsManagement {
namespace {
engine::StaticReset::Entry g_reset{"SplashScreenManager",
                                   [] { SplashScreenManager::isLoading = false; }};
}

void SplashScreenManager::Awake() {
    _startingFillXPos = loadingFillRT ? loadingFillRT->anchoredPosition().x : 0.f;
    _fillImmediately = false;
    _instance = this;
    isLoading = true;
    _firstTimeLoad = engine::Time::time() < 3.f;
}

void SplashScreenManager::OnEnable() {
    if (_enabledOnce) return;
    _enabledOnce = true;
    if (_firstTimeLoad)
        transform()->SetAsLastSibling();
    else
        End();
}

void SplashScreenManager::Update() {
    if (!isLoading || _ended) return;
    const float duration = Qv_Extensions::NotEditor ? splashTime : editorSplashTime;
    // With the defaults, a 0.07 s frame adds 0.07 / 7 * 2 = 0.02 below 0.7, or 0.3 when filling
    // fast. From 0.925 on, the fast factor no longer applies and the same frame adds 0.005.
    _lastFill = detail::NextFill(_lastFill, engine::Time::deltaTime(), duration, slowDownAtFill,
                                 _fillImmediately);
    detail::PlaceBar(loadingFillRT, _startingFillXPos, _lastFill);
    if (_lastFill >= 1.f) End();
}

void SplashScreenManager::End() {
    if (_ended) return;
    _ended = true;
    isLoading = false;
    // Cleared before the event, so listeners already see this splash screen as gone.
    if (_instance == this) _instance = nullptr;
    // On later scene loads the screen ends without an event unless the flag asks for one.
    if (_firstTimeLoad || invokeSplashScreenEndedOnSceneLoad) onSplashScreenEnded.Invoke();
    engine::Object::Destroy(gameObject());
}

void SplashScreenManager::OnDestroy() {
    // A scene change can take the screen away while it fills.
    if (_instance == this) {
        _instance = nullptr;
        isLoading = false;
    }
}

void SplashScreenManager::FillImmediately() {
    if (!_instance) {
        engine::Debug::LogError("Splash Screen Instance was not found");
        return;
    }
    _instance->_fillImmediately = true;
}

void SplashScreenManager::SplashScreenEndedExample() {
    engine::Debug::Log("Splash Screen Ended");
}

}  // namespace Monetization::AdsManagement
