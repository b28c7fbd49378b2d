/*
 * Loads the scene named by the static SceneIndex, which survives the change into the loader.
 * OnEnable picks the screen, then Start launches the coroutine that polls the load and writes
 * target. Update runs alongside it and only moves the bar towards target.
 */
#include "boot/SplashManager.h"

#include "boot/GameServices.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"

namespace {
engine::StaticReset::Entry g_reset{"SplashManager", [] {
                                       SplashManager::SceneIndex = BuildIndex(SceneId::VehicleRace);
                                       SplashManager::firstTime = false;
                                   }};
}

void SplashManager::LoadThroughLoader(SceneId next) {
    // Must be written before the loader runs, because its coroutine takes the scene to load from
    // here.
    SceneIndex = BuildIndex(next);
    LoadThroughLoader();
}

void SplashManager::LoadThroughLoader() {
    engine::SceneManager::LoadScene(BuildIndex(SceneId::Loader));
}

void SplashManager::OnEnable() {
    GameServices::SetInterstitialPacing(engine::PlayerPrefs::HasKey(kLevelKey));
    // On the first visit nothing is switched, so both screens keep their authored state and no ad
    // is requested.
    if (firstTime) {
        if (splashScreen) splashScreen->SetActive(false);
        if (loadingScreen) loadingScreen->SetActive(true);
        GameServices::ShowMrecAtTop();
    }
}

void SplashManager::Start() {
    StartCoroutine(LoadInBackground());
}

engine::Coroutine SplashManager::LoadInBackground() {
    auto op = engine::SceneManager::LoadSceneAsync(SceneIndex);
    if (!op) {
        engine::Debug::LogError("SplashManager: cannot load scene " + std::to_string(SceneIndex));
        co_return;
    }
    op->allowSceneActivation = false;
    // The wait comes before the test, so even an instant load takes 1.5 s. If progress is 0.5 at
    // the first poll and 0.9 at the second, activation is allowed after 1.5 + 1.5 + 0.3 = 3.3 s.
    do {
        co_await engine::WaitForSeconds(1.5f);
        if (op->failed) {
            engine::Debug::LogError("SplashManager: loading scene " + std::to_string(SceneIndex) +
                                    " failed");
            co_return;
        }
        target = op->progress;
    } while (op->progress < 0.9f);
    target = 1.f;
    // Gives the bar time to fill: at 3 units per second it covers up to 0.9 in 0.3 s.
    co_await engine::WaitForSeconds(0.3f);
    op->allowSceneActivation = true;
    firstTime = true;
}

void SplashManager::Update() {
    if (!fillImage) return;
    fillImage->SetFillAmount(engine::Mathf::MoveTowards(fillImage->fillAmount(), target,
                                                        3.f * engine::Time::deltaTime()));
}
