#pragma once
// Headless runs of the dino race for the dino level checker and the benchmark: a whole level
// with the bot and the computer racers, or one species across one segment kind. Each run is
// started as the program starts (app::Services) with only what the race needs, and its scene
// is built by the dino scene's own builder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dino_race/DinoEnums.h"
#include "dino_race/DinoRaceBuilder.h"

namespace app {
class Services;
}
namespace engine {
class Engine;
}
struct DinoContent;

namespace dinocheck {

// A headless run with the dino scene of `options` entered at once: an in-memory preference
// store and physics. The dino tables come from `options.content` or the process content set.
class Session {
public:
    Session(uint32_t seed, const DinoRaceOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool started() const { return started_; }
    engine::Engine& engine();
    const DinoRaceRefs& refs() const { return *refs_; }
    void Frame();  // one frame of 1/60 s, as headless runs step

private:
    std::shared_ptr<DinoRaceRefs> refs_ = std::make_shared<DinoRaceRefs>();
    std::unique_ptr<app::Services> services_;
    bool started_ = false;
};

struct RacerResult {
    std::string name;
    bool finished = false;
    float seconds = 0.f;  // from the play tap to crossing the finish
};

struct LevelRun {
    int index = 0;
    std::string name;
    int segments = 0;
    std::vector<DinoType> offered;
    bool finished = false;  // the player crossed the finish alive
    bool died = false;
    int position = 0;  // the player's, as the race counts it
    int switches = 0;  // the bot's
    RacerResult player;
    std::vector<RacerResult> opponents;
    double gameSeconds = 0;
    int64_t frames = 0;
    std::vector<std::string> problems;  // log errors during the run
};

struct RunOptions {
    uint32_t seed = 1;
    double timeoutSeconds = 180;  // game time
    int opponents = 3;
    bool waitForOpponents = true;  // keep running until every racer is through
};

// Plays level `index` of `content` (null: the process's dino tables) with the bot.
LevelRun RunLevel(const DinoContent* content, int index, const RunOptions& options = {});

// Seconds `species` alone takes across one segment of `kind` (between Start and End); a
// negative value when it dies or does not get through.
float RunTrial(const DinoContent& content, DinoType species, PlatformType kind, uint32_t seed = 1);

// The species a kind belongs to: those best (bestForBehaviour) at what its ground and
// obstacles carry beyond plain road, or at road when that is all it carries. Empty for the
// kinds no species owns (Start and End stop nobody's race and are not timed).
std::vector<DinoType> Owners(const DinoContent& content, PlatformType kind);

}  // namespace dinocheck
