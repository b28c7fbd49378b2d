/*
 * Plays the interface by polling: each Update looks at the level's state and the open panels and
 * makes at most one successful tap. Wire comes first, storing the controls and holding the race
 * bot back until play has been tapped. The flags then carry the run from menu to race, panels and
 * reward, and a tap sets its flag only when it succeeded, so a failed one is tried again.
 */
#include "dino_race/ui/DinoUiBot.h"

#include "dino_race/DinoAutoplay.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoSwitchingButton.h"
#include "dino_race/ui/DinoUpgradeCardHandler.h"
#include "dino_race/ui/GameplayPanelHandler.h"
#include "dino_race/ui/PanelManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

void DinoUiBot::Wire(const DinoInterfaceObjects& objects, DinoAutoplay* bot) {
    o_ = objects;
    bot_ = bot;
    if (!bot_) return;
    // The race starts with the play tap; the race bot waits for it.
    bot_->startDelay = 1e9f;
    // Takes the quit request over from the race bot, so that the run can go on through the panels
    // to the reward.
    quitAfterRace_ = bot_->quitWhenDone;
    bot_->quitWhenDone = false;
    // The hook holds a Ref instead of a bare this: once this component is gone, get() gives null
    // and the hook reports false.
    bot_->tapDino = [ref = engine::Ref<DinoUiBot>(this)](DinoType type) {
        DinoUiBot* h = ref.get();
        return h && h->TapDino(type);
    };
}

bool DinoUiBot::Visible(engine::Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

bool DinoUiBot::Tap(engine::Component* control) {
    if (!Visible(control)) return false;
    engine::Engine* e = engine::Engine::Current();
    auto* es = e ? e->GetSystem<engine::EventSystem>() : nullptr;
    return es && es->TapOn(control);
}

bool DinoUiBot::TapDino(DinoType type) {
    if (!o_.gameplay) return false;
    DinoSwitchingButton* b = o_.gameplay->ButtonFor(static_cast<int>(type));
    return b && Tap(b);
}

void DinoUiBot::Update() {
    // Unscaled time lets the pauses run out even while the game's time is stopped.
    const float dt = engine::Time::unscaledDeltaTime();
    clock_ += dt;
    LevelManager* lm = LevelManager::Instance;
    if (!lm || !lm->currentLevelLoaded) return;

    // A race started without the play tap (a test, a preview) is played on from where it is.
    if (!played_ && lm->currentLevelState != LevelSate::ToBeStarted) {
        played_ = true;
        if (bot_) bot_->startDelay = 0.f;
    }
    if (!played_) {
        if (clock_ < menuPause) return;
        if (!bought_) {
            // Set before the search, so there is a single pass over the cards whether or not one
            // is bought. A successful tap returns, which leaves the play button to a later Update.
            bought_ = true;
            for (size_t i = 0; i < o_.cards.size(); ++i)
                if (Visible(o_.cards[i]) &&
                    DinoProgress::Gold() >=
                        o_.cards[i]->currentDinoUpgradeData.priceForNextUpgrade &&
                    Tap(o_.cardButtons[i]))
                    return;
        }
        if (Tap(o_.playButton)) {
            played_ = true;
            if (bot_) bot_->startDelay = 0.f;
        }
        return;
    }

    // A one-race run ends with the coins landed, before the scene reloads for the next race.
    if (collected_ && quitAfterRace_ && clock_ - collectedAt_ >= 2.f) {
        if (engine::Engine* e = engine::Engine::Current()) e->Quit();
        return;
    }
    const auto panelOpen = [](PanelManager* pm) { return pm && pm->isActive; };
    if (panelOpen(o_.failedPanel) || panelOpen(o_.progressionPanel) || panelOpen(o_.winPanel)) {
        // The clock restarts after each attempt and whenever no panel is open, so attempts are at
        // least panelPause apart.
        panelClock_ += dt;
        if (panelClock_ < panelPause) return;
        panelClock_ = 0.f;
        if (panelOpen(o_.failedPanel)) {
            // With the revive spent or its button not tappable, the restart below is used.
            if (!revived_ && Tap(o_.reviveButton)) {
                revived_ = true;
                return;
            }
            Tap(o_.restartButton);
        } else if (panelOpen(o_.progressionPanel)) {
            // Continue is tapped only when the claim button cannot be.
            if (!Tap(o_.claimButton)) Tap(o_.continueButton);
        } else if (!collected_ && Tap(o_.collectButton)) {
            collected_ = true;
            collectedAt_ = clock_;
            ++races_;
            engine::Debug::Log("DinoUiBot: reward collected, gold " +
                               std::to_string(DinoProgress::Gold()));
        }
        return;
    }
    panelClock_ = 0.f;

    // After a revive the race bot has finished its race; these hands choose from here on.
    MainController* player = MainController::playerInstance;
    if (revived_ && bot_ && bot_->done() && lm->GameInPlay() && player && !player->isTransiting &&
        clock_ >= nextChoice_) {
        // At most one choice every 0.25 seconds, four a second.
        nextChoice_ = clock_ + 0.25f;
        const DinoType want = bot_->Choose(bot_->Upcoming());
        if (want != player->currentDinoType()) TapDino(want);
    }
}
