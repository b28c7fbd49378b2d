#pragma once
// Headless runs of the vehicle race for the level checker, the tests and the benchmarks: a
// whole level with the bot and the computer racers, or one form across one platform kind.
// Each run is started as the program starts (app::Services), with only what a race needs.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scenes/RaceScene.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/RaceEnums.h"

namespace app {
class Services;
}
namespace engine {
class Engine;
}
struct NewLevelDataSO;

namespace racecheck {

// The content folder the runs' scenes read their settings from ("data" unless set), the one the
// content set was loaded from.
void UseDataDir(const std::string& dir);

// A headless run with the race scene of `options` as scene 1, entered at once: an in-memory
// preference store, physics, and none of the looks (nothing draws them).
class Session {
public:
    Session(uint32_t seed, const RaceSceneOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    engine::Engine& engine();

private:
    std::unique_ptr<app::Services> services_;
};

struct RacerResult {
    std::string name;
    bool finished = false;
    float seconds = 0.f;  // from the start to leaving the finish line
    int position = -1;    // 0 = first
    std::vector<float>
        segmentEntry;  // seconds from the start to entering each segment (< 0: never)
};

struct LevelRun {
    int index = 0;
    int segments = 0;
    std::vector<PlatformTypes> kinds;  // the segments in course order
    std::vector<VehicleType> offered;
    bool finished = false;  // the player crossed the finish line
    RacerResult player;
    std::vector<RacerResult> opponents;
    double gameSeconds = 0;
    int64_t frames = 0;
    std::vector<std::string> problems;  // log errors during the run
};

struct RunOptions {
    uint32_t seed = 1;
    double timeoutSeconds = 240;  // game time
    int opponents = 3;
    bool waitForOpponents = true;  // keep running until every racer is through
    int wins = -1;  // the player's win count ("Level") the race is played at; < 0: the store's
};

// Plays level `index` of `table` (null: data/levels.json) with the bot.
LevelRun RunLevel(const NewLevelDataSO* table, int index, const RunOptions& options = {});

// Segment templates replacing the content set's (fixtures of the tests); null: the set's.
using Templates = std::vector<GameDataManager::PlatformTemplate>;

// Seconds `form` takes across a segment of `kind` (entered from a segment of the same kind);
// a negative value when it gets stuck there.
float RunTrial(VehicleType form, PlatformTypes kind, uint32_t seed = 1,
               const Templates* templates = nullptr);

// `form` driven from the start of a segment of kind `before` into the Finish: whether its race
// ends there (it leaves the finish line), it never gets there, or it passes the line without
// the race ending (over the zones, beside them).
enum class FinishOutcome { Ended, NotReached, Missed };
struct FinishTrial {
    FinishOutcome outcome = FinishOutcome::NotReached;
    float seconds = 0.f;  // from entering the Finish to leaving its line (Ended)
    float height = 0.f;   // the racer's height above the Finish's road at its line
};
FinishTrial RunFinishTrial(VehicleType form, PlatformTypes before, uint32_t seed = 1,
                           const Templates* templates = nullptr);

// Compares a template's drawn parts with its ground colliders along the racers' lanes: where a
// collider's top is, a drawn surface must be within `tolerance` (neither a part standing above
// it, burying the racer, nor the drawing below it, leaving the racer floating). Also reports
// boxes that share a face (coplanar, facing the same way, overlapping), which flicker. One line
// per fault, empty when the template is drawn where it can be stood on.
std::vector<std::string> CheckLook(PlatformTypes kind, const Templates* templates = nullptr,
                                   float tolerance = 0.3f);

// The design the content is held to (data/race_design.json): per platform kind the forms that
// are fast there and those that must be stuck, and the margin in time every other form (the
// hover board, a rewarded form, aside) must keep to the slowest fast form.
struct KindDesign {
    std::vector<VehicleType> fast, stuck;
};
struct Design {
    float margin = 1.25f;
    std::map<PlatformTypes, KindDesign> kinds;
};
// False with one line (file and pointer) in `error` when the file is not such a design.
bool ReadDesign(const std::string& path, Design& out, std::string& error);

// Seconds across a kind per form, as RunTrial gives them (< 0: stuck).
using Times = std::map<std::pair<int, int>, float>;  // (kind, form)

struct KindMargin {
    PlatformTypes kind = PlatformTypes::Road_1;
    std::string fastForms;     // "Car,HeavyBike"
    float slowestFast = -1.f;  // seconds
    VehicleType nextForm = VehicleType::Stickman;
    float next = -1.f;  // the fastest other form's seconds; < 0: every other is stuck
    float ratio = 0.f;  // next / slowestFast, over every form
    // The smallest ratio a level offering this kind gives (CheckLevelMargins), and that level;
    // filled by the caller, -1 when no level was checked.
    float levelRatio = -1.f;
    int level = -1;
    std::vector<std::string> faults;
};
// One row per kind of the design, in kind order, over every form: the stuck forms and the fast
// ones that are not fast are faults; the margin itself is a figure here (a kind's fast form
// need not beat a form no level offers with it), checked per level below.
std::vector<KindMargin> CheckMargins(const Design& design, const Times& times);

// The margin as a player meets it: on each kind of a level, among the forms the level offers
// (the hover board, a rewarded form, aside), the right forms (the design's fast forms the level
// offers; without one, the fastest offered form and those within 2% of it) against the next best
// offered form. One row per kind of the level, in course order of first appearance; a ratio
// below the design's margin is a fault.
struct LevelMargin {
    PlatformTypes kind = PlatformTypes::Road_1;
    std::vector<VehicleType> right;
    float slowestRight = -1.f;
    VehicleType nextForm = VehicleType::Stickman;
    float next = -1.f;  // < 0: every other offered form is stuck
    float ratio = 0.f;
    std::vector<std::string> faults;
};
std::vector<LevelMargin> CheckLevelMargins(const Design& design, const Times& times,
                                           const std::vector<PlatformTypes>& kinds,
                                           const std::vector<VehicleType>& offered);

}  // namespace racecheck
