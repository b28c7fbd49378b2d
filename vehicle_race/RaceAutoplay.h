#pragma once
// The autoplay bot: plays the player's racer as a decent player would. It starts the race as
// the start control would (after the form reveal), reads the course ahead of the racer, and
// taps the form that is fastest there (switching early only when that form can already move
// where the racer is at a fair speed), after a short human-like reaction delay; before a jump
// ramp's pad it takes a form the pad launches, and it holds a glide until it lands. It goes
// through the same calls as the form buttons (GameManager::StartRace, OnChangeNewController),
// and only for the forms the level offers.
//
// When the player has finished it logs the result; in a headless run it can end the program.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "vehicle_race/RaceEnums.h"

class VehicleMainController;
class PlateformBehaviour;
class CarPusher;

class RaceAutoplay : public engine::MonoBehaviour {
public:
    VehicleMainController* player = nullptr;
    bool startsRace = true;
    float startDelay = -1.f;  // < 0: the start sequence's own timing (1.5 s + 0.3 s per form)
    float minReaction = 0.2f, maxReaction = 0.45f;  // seconds
    static constexpr float kFrozenSeconds = 3.f;  // no progress at all for this long: re-judge
    // Taps the form's button when the race has an interface (true when it did); without one
    // the bot calls the racer as the level's buttons would. It never takes a form the level
    // offers no button for.
    std::function<bool(VehicleType)> tapForm;
    bool quitWhenDone = false;
    // With quitWhenDone the run ends when the race scene goes after the player's finish (the
    // interface's result flow has run and asks for the next scene); without an interface, once
    // every racer is through and `resultGrace` seconds have passed; in any case `quitAfter`
    // seconds after the player's finish.
    float resultGrace = 3.f;
    float quitAfter = 60.f;

    // The bot's choice for a platform (and the ball ahead, if any) among the offered forms;
    // its score is the speed the form would run there (0: it cannot move).
    struct Choice {
        VehicleType form = VehicleType::Stickman;
        float score = 0.f;
    };
    static float Score(VehicleType form, const PlateformBehaviour* platform);
    Choice Best(const PlateformBehaviour* platform) const;

    // One line per finished race: "Race: level <n> (index <i>): position <p> of <racers>, <t> s".
    const std::string& resultLine() const { return result_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    const PlateformBehaviour* ProbeAhead(float lead, VehicleType* ballBreaker) const;
    // A launch pad (a pusher that is also a platform: a jump ramp's) from `from` to `to` ahead.
    const CarPusher* PadAhead(float from, float to) const;
    void Request(VehicleType form);
    bool Offered(VehicleType form) const;
    void ReportResult();
    bool ReadLevel();

    std::vector<VehicleType> offered_;
    int playedIndex_ = 0;
    bool levelRead_ = false;
    bool started_ = false;
    float clock_ = 0.f;
    bool pending_ = false;
    VehicleType pendingForm_ = VehicleType::Stickman;
    float pendingAt_ = 0.f;
    float switchedAt_ = -10.f;  // when the bot last tapped a form
    float lastZ_ = 0.f;
    float lastY_ = 0.f;
    float stillFor_ = 0.f;   // without forward progress (climbs count: they go up)
    float frozenFor_ = 0.f;  // without any progress, forward or up
    bool reported_ = false;
    float sincePlayerDone_ = 0.f;
    std::string result_;
};
