#pragma once
// The autoplay bot's hands on the dino interface: it plays the screens as a person would, by
// tapping the on-screen controls through the pointer event system after short pauses. On the
// menu it buys the first upgrade it can afford, then taps play; it revives once when the racer
// dies (restarts after that), continues or claims on the progression panel and collects on the
// win panel. The race bot (DinoAutoplay) chooses the species and taps their buttons through its
// tapDino hook; after a revive these hands choose for it. A run that ends after one race
// (DinoAutoplay::quitWhenDone) ends once the reward is collected.
#include "dino_race/ui/DinoInterfaceBuilder.h"
#include "engine/core/Behaviour.h"

class DinoAutoplay;

class DinoUiBot : public engine::MonoBehaviour {
public:
    float menuPause = 1.2f;   // seconds on the menu before acting
    float panelPause = 0.9f;  // seconds a panel is looked at before a tap

    void Wire(const DinoInterfaceObjects& objects, DinoAutoplay* bot);
    bool TapDino(DinoType type);
    int races() const { return races_; }

    void Update() override;

private:
    bool Tap(engine::Component* control);
    static bool Visible(engine::Component* control);

    DinoInterfaceObjects o_;
    DinoAutoplay* bot_ = nullptr;
    bool quitAfterRace_ = false;
    float clock_ = 0.f, panelClock_ = 0.f;
    bool played_ = false, bought_ = false, revived_ = false, collected_ = false;
    float collectedAt_ = 0.f;
    int races_ = 0;
    float nextChoice_ = 0.f;
};
