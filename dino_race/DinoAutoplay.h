#pragma once
// The autoplay bot of the dino race: plays the player's racer as a person would. It taps play
// after a short pause, watches the course ahead of the racer (the segment pieces it is about
// to meet, a reaction time's run ahead), and after a human-like delay switches to the offered
// species that runs fastest there, always Ankylosaurus before a landslide. It ends in the same
// calls as the switching buttons (LevelManager::StartGameplay, MainController::SwitchToDino),
// or taps a button through `tapDino` once an interface offers one.
#include <functional>
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"

class MainController;

class DinoAutoplay : public engine::MonoBehaviour {
public:
    MainController* player = nullptr;
    float startDelay = 1.f;                         // seconds before the play tap
    float minReaction = 0.15f, maxReaction = 0.3f;  // seconds
    float lookAhead = 2.5f;  // units beyond the racer's front, plus a reaction time's run
    // Taps the species' button (true when it did); without it the bot calls the racer.
    std::function<bool(DinoType)> tapDino;
    bool quitWhenDone = false;  // ends the program a few seconds after the player's result
    float resultGrace = 2.f;

    // The species the bot wants for behaviours `b` among the level's offer.
    DinoType Choose(Behaviours b) const;
    // What the racer is about to meet (ahead overrides below, as the racer reads it).
    Behaviours Upcoming() const;

    int switches() const { return switches_; }
    bool done() const { return done_; }

    void Start() override;
    void Update() override;

private:
    struct Span {
        float z0, z1, top;
        Behaviours b;
        bool blocks;  // stands in the way (an obstacle, a wall)
    };
    void CollectSpans();
    std::vector<Span> spans_;
    bool collected_ = false;
    bool started_ = false;
    bool done_ = false;
    float clock_ = 0.f;
    float pendingAt_ = -1.f;
    DinoType pending_ = DinoType::Struthiomimus;
    int switches_ = 0;
    float doneAt_ = 0.f;
};
