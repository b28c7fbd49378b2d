/*
 * Runs the vehicle race headless to measure it, then judges the measurements against a design read
 * from JSON. Level runs and single-form trials each own a session that starts the program's
 * services with the race scene and is stepped frame by frame; results are read from the race's
 * global manager instances while that session is alive, so runs must follow one another rather
 * than overlap. Look checks use the same small trial course but compare drawn boxes with ground
 * colliders instead of racing. The margin checks touch no engine at all: they work on a table of
 * times by kind and form, where a negative or absent time means the form does not get across.
 */
#include "tools/level_check/RaceCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/Services.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LaunchOptions.h"
#include "scenes/RaceSceneSettings.h"
#include "scenes/SceneRegistry.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/PlatformLook.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceLayers.h"
#include "vehicle_race/SimplePlatform.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

namespace racecheck {
namespace {

// The fixed step that every run here advances by, so the times measured are multiples of 1/60 s
// and do not depend on how fast the machine is.
constexpr double kFrame = 1.0 / 60.0;

// Shared by every session in the process and read when a session is constructed, so a change
// affects only the sessions created after it.
std::string& DataDir() {
    static std::string dir = "data";
    return dir;
}

// A racer without a finish entry keeps the defaults of RacerResult for its time and position; only
// the name is filled in.
RacerResult ResultOf(const GameManager& gm, VehicleMainController* r) {
    RacerResult out;
    out.name = r->gameObject()->name;
    if (const GameManager::Finisher* f = gm.FinishOf(r)) {
        out.finished = true;
        out.seconds = f->raceSeconds;
        out.position = f->position;
    }
    return out;
}

// Writes to stderr, which keeps the trace apart from whatever is printed on stdout. A racer may
// have no current controller or platform, and a dash stands in for either.
void Trace(double t, GameManager& gm) {
    for (VehicleMainController* r : gm.vehicleMainControllers) {
        const engine::Vector3 p = r->transform()->position();
        std::fprintf(
            stderr, "%6.2f %-10s z=%7.2f y=%6.2f %-11s spd=%5.2f/%4.2f fwd=%d ign=%d plat=%s\n", t,
            r->gameObject()->name.c_str(), p.z, p.y,
            r->currcontroller ? ToString(r->currcontroller->data.vehicleType).c_str() : "-",
            r->moveSpeed, r->oppositeForce, r->forward, r->ignoreForward,
            r->currplatform ? (ToString(r->currplatform->platformType) + ":" +
                               ToString(r->currplatform->Behaviour))
                                  .c_str()
                            : "-");
    }
}

// Where a form's part of a segment ends: at the far shore a boat hands over to a land form.
float HandOver(PlatformTypes kind) {
    // The distance before a segment's end at which RunTrial stops the clock. For a Water segment
    // ending at z 60 the crossing counts at 51.5, for other kinds at 59.5, so the change of form
    // at the shore is not held against the boat.
    return kind == PlatformTypes::Water ? 8.5f : 0.5f;
}

}  // namespace

void UseDataDir(const std::string& dir) {
    DataDir() = dir;
}

// The options are copied, but the level table and templates they point to are not: both belong to
// the caller and must outlive the session.
Session::Session(uint32_t seed, const RaceSceneOptions& options) {
    // A headless run without a picture, as the program's own headless runs.
    engine::LaunchOptions launch;
    // All launch settings have to be in place before the services are made, because the launch
    // options are moved into them.
    launch.headless = true;
    launch.seed = seed;
    launch.seedGiven = true;
    launch.scene = BuildIndex(SceneId::VehicleRace);
    launch.dataDir = DataDir();
    app::Wiring wiring;
    wiring.modules = {app::modules::PrefsInMemory(), app::modules::Physics(),
                      app::modules::RaceVisuals()};
    // Captures the options by value, since this function is moved away with the wiring and must
    // not refer to the constructor's parameter. The inner builder takes its own copy for the same
    // reason.
    wiring.scenes = [options](const engine::LaunchOptions& o) {
        SceneRegistry scenes(o);
        scenes.Add<RaceSceneSettings>(SceneId::VehicleRace,
                                      [options](SceneBuild& b, const RaceSceneSettings& settings) {
                                          BuildRaceScene(b, settings, options);
                                      });
        if (!scenes.problems().empty()) scenes.problems().Log();
        return scenes.ok();
    };
    // A failed start is only logged and the object still gets constructed. Callers notice it
    // through the manager instances being null, and RunLevel also through its captured log.
    services_ = std::make_unique<app::Services>(std::move(launch), std::move(wiring));
    if (services_->Start() != 0) engine::Debug::LogError("The race could not start");
}

Session::~Session() {
    services_->Shutdown();
}

engine::Engine& Session::engine() {
    return services_->engine();
}

// Steps one level until the race is decided or the game time is used up, noting on the way when
// each racer enters each segment. The results are copied out before the session ends, because the
// racers belong to its scene.
LevelRun RunLevel(const NewLevelDataSO* table, int index, const RunOptions& o) {
    LevelRun run;
    run.index = index;
    // Declared outside the session's block so that errors logged while the session starts, runs
    // and shuts down are all captured before the texts are read at the end.
    engine::LogCapture log;
    RaceSceneOptions options;
    options.autoplay = true;
    options.computerRacers = o.opponents;
    options.testing = true;
    options.level = index;
    options.levels = table;
    options.wins = o.wins;
    {
        Session s(o.seed, options);
        // A negative startedAt means the race has not begun. Segment entries are timed from the
        // start of the race, whereas the timeout and gameSeconds count from the first frame.
        double t = 0, startedAt = -1;
        std::vector<std::vector<float>> entries;  // per racer, per segment
        while (t < o.timeoutSeconds) {
            s.engine().Frame(kFrame);
            t += kFrame;
            ++run.frames;
            // Looked up again after every frame instead of being kept. Without a manager there is
            // no race to wait for, so the loop ends at once and the run is left unfinished.
            GameManager* gm = GameManager::instance;
            if (!gm) break;
            // Every 30 frames is one trace block per half second of game time.
            if (std::getenv("RACE_TRACE") && run.frames % 30 == 0) Trace(t, *gm);
            // Where each racer is along the course: when it enters each segment, so the
            // checker can say where the lead is made.
            if (startedAt < 0 && gm->raceStarted()) startedAt = t;
            if (const LEVELMANAGER* lm = LEVELMANAGER::Instance; lm && startedAt >= 0) {
                // Resizing adds rows only for racers not seen before and leaves recorded times
                // alone. A row keeps the width it was created with, hence the second bound on k
                // below.
                entries.resize(gm->vehicleMainControllers.size(),
                               std::vector<float>(lm->placed.size(), -1.f));
                for (size_t r = 0; r < gm->vehicleMainControllers.size(); ++r) {
                    const float z = gm->vehicleMainControllers[r]->transform()->position().z;
                    // Only the first frame at or past a segment's start is recorded. With the race
                    // started at t = 3.0 and a segment reached at t = 7.5, the entry is 4.5; a
                    // segment never reached stays at -1. A racer that passes two starts within one
                    // frame gets the same time for both.
                    for (size_t k = 0; k < lm->placed.size() && k < entries[r].size(); ++k)
                        if (entries[r][k] < 0 && z >= lm->placed[k].startZ)
                            entries[r][k] = static_cast<float>(t - startedAt);
                }
            }
            bool everyone = true;
            for (VehicleMainController* r : gm->vehicleMainControllers)
                if (!gm->FinishOf(r)) everyone = false;
            const bool playerDone = gm->FinishOf(gm->vehicleMainControllers.front()) != nullptr;
            // The player is the first racer in the list. With waitForOpponents off, the player's
            // finish ends the run and opponents still driving are reported as unfinished; a racer
            // that never finishes holds the run until the timeout.
            if (everyone || (playerDone && !o.waitForOpponents)) break;
        }
        run.gameSeconds = t;
        if (GameManager* gm = GameManager::instance; gm && !gm->vehicleMainControllers.empty()) {
            run.player = ResultOf(*gm, gm->vehicleMainControllers.front());
            run.finished = run.player.finished;
            for (size_t i = 1; i < gm->vehicleMainControllers.size(); ++i)
                run.opponents.push_back(ResultOf(*gm, gm->vehicleMainControllers[i]));
            // Rows follow the racer list: row 0 is the player, and row i belongs to opponents[i -
            // 1], as pushed just above.
            for (size_t i = 0; i < entries.size(); ++i)
                (i == 0 ? run.player : run.opponents[i - 1]).segmentEntry = entries[i];
        }
        if (LEVELMANAGER* lm = LEVELMANAGER::Instance) {
            run.segments = static_cast<int>(lm->levelData.platforms.size());
            for (const auto& seg : lm->placed) run.kinds.push_back(seg.kind);
            run.offered = lm->levelData.vehicles;
        }
    }
    // Read after the session's block has closed, so errors from the shutdown count as problems
    // too.
    run.problems = log.Texts(engine::LogLevel::Error);
    return run;
}

namespace {

// A session with a one-level table and no computer racer, the course built (first frame).
struct TrialRace {
    // The scene options hold a pointer to this table, so it is declared before the session and
    // therefore destroyed after it. For the same reason a TrialRace must stay where it was
    // constructed: a moved one would leave the session pointing at the old table.
    NewLevelDataSO table;
    std::unique_ptr<Session> session;
    LEVELMANAGER* lm = nullptr;
    GameManager* gm = nullptr;
    VehicleMainController* racer = nullptr;

    // Offers just the one form and runs a single frame, after which the manager instances can be
    // read. Any that are missing leave the pointers null for ok() to report.
    TrialRace(std::vector<PlatformTypes> platforms, VehicleType form, uint32_t seed,
              const Templates* templates) {
        levelData level;
        level.level = 0;
        level.platforms = std::move(platforms);
        level.vehicles = {form};
        table.Data.push_back(level);
        RaceSceneOptions options;
        options.computerRacers = 0;
        options.testing = true;
        options.levels = &table;
        options.templates = templates;
        session = std::make_unique<Session>(seed, options);
        session->engine().Frame(kFrame);
        lm = LEVELMANAGER::Instance;
        gm = GameManager::instance;
        if (gm && !gm->vehicleMainControllers.empty()) racer = gm->vehicleMainControllers.front();
    }
    // Must hold before Enter or any use of the placed segments. It does not promise that a placed
    // segment has a platform; callers that need one test that themselves.
    bool ok() const { return lm && gm && racer && !lm->placed.empty(); }
    // Puts the racer in place and in its form before the race starts, so that neither the move nor
    // the change of form falls into the timed part.
    void Enter(const engine::Vector3& at, VehicleType form) {
        racer->rb->SetPosition(at);
        racer->newVehicleType = form;
        racer->EnableNewController();
        gm->StartRace();
    }
};

}  // namespace

// Places the kind twice and times only the second copy, which the racer enters already moving and
// in the right form. The road and finish behind it give the racer somewhere to go on to. Returns
// -1 when the course cannot be built, the racer stalls, or 90 s pass.
float RunTrial(VehicleType form, PlatformTypes kind, uint32_t seed, const Templates* templates) {
    TrialRace race({kind, kind, PlatformTypes::Road_2, PlatformTypes::Finish}, form, seed,
                   templates);
    if (!race.ok() || race.lm->placed.size() < 2) return -1.f;
    Session& s = *race.session;
    LEVELMANAGER* lm = race.lm;
    GameManager* gm = race.gm;
    VehicleMainController* racer = race.racer;
    const auto& second = lm->placed[1];
    // Starts the racer 3 units before the timed segment and slightly above the end of the first
    // copy.
    const engine::Vector3 entry =
        second.platform ? engine::Vector3(-1.5f, lm->placed[0].platform->EndPoint().y + 0.2f,
                                          second.startZ - 3.f)
                        : engine::Vector3::zero();
    race.Enter(entry, form);
    double t = 0, enter = -1, lastProgressAt = 0;
    float bestZ = racer->transform()->position().z;
    while (t < 90) {
        s.engine().Frame(kFrame);
        t += kFrame;
        const float z = racer->transform()->position().z;
        if (std::getenv("RACE_TRACE") && static_cast<int>(t * 60) % 15 == 0) Trace(t, *gm);
        // Progress counts only once the racer is more than 0.1 past its best z, so trembling on
        // the spot does not reset the stall timer. Slow movement still adds up, because bestZ
        // stays put until the step is exceeded: at 0.04 a frame, the third frame counts.
        if (z > bestZ + 0.1f) {
            bestZ = z;
            lastProgressAt = t;
        }
        // Taken before the end test so that both see the same frame. Entering at t = 1.2 and
        // reaching the end mark at t = 6.0 gives 4.8 s.
        if (enter < 0 && z >= second.startZ) enter = t;
        if (z >= second.endZ - HandOver(kind))
            return static_cast<float>(t - (enter < 0 ? t : enter));
        // Five seconds of game time without progress counts as stuck, which spares waiting for the
        // full 90.
        if (t - lastProgressAt > 5.0) return -1.f;
    }
    return -1.f;
}

// Drives one form over the preceding segment and into the finish, and tells whether the race
// ended, the line was passed without ending it, or the line was never reached. The time runs from
// the start of the finish segment, while the height is taken above its road at the line.
FinishTrial RunFinishTrial(VehicleType form, PlatformTypes before, uint32_t seed,
                           const Templates* templates) {
    FinishTrial out;
    TrialRace race({before, PlatformTypes::Finish}, form, seed, templates);
    if (!race.ok() || race.lm->placed.size() < 2 || !race.lm->placed[1].platform) return out;
    VehicleMainController* racer = race.racer;
    const auto& finish = race.lm->placed[1];
    const float roadY = finish.platform->transform()->position().y;
    // Where the line is: the FinishLine zone's z in the placed copy (the end of the segment
    // when the template has none, so a racer that never ends its race is caught there).
    float lineZ = finish.endZ;
    for (const auto* fl :
         finish.platform->gameObject()->GetComponentsInChildren<engine::Transform>(true))
        if (fl->gameObject()->name == "FinishLine") lineZ = fl->position().z;
    // Unlike RunTrial, the racer starts 1 unit into the first segment, so it crosses nearly all of
    // it and arrives at the finish the way that kind leaves it.
    race.Enter(engine::Vector3(-1.5f,
                               race.lm->placed[0].platform
                                   ? race.lm->placed[0].platform->transform()->position().y + 0.2f
                                   : 0.2f,
                               race.lm->placed[0].startZ + 1.f),
               form);
    double t = 0, enter = -1, lastProgressAt = 0;
    float bestZ = racer->transform()->position().z;
    bool heightTaken = false;
    while (t < 120) {
        race.session->engine().Frame(kFrame);
        t += kFrame;
        const engine::Vector3 p = racer->transform()->position();
        if (std::getenv("RACE_TRACE") && static_cast<int>(t * 60) % 15 == 0) Trace(t, *race.gm);
        if (p.z > bestZ + 0.1f) {
            bestZ = p.z;
            lastProgressAt = t;
        }
        if (enter < 0 && p.z >= finish.startZ) enter = t;
        // Sampled once, in the first frame at or past the line, and before the finish test below,
        // which may return in that same frame.
        if (!heightTaken && p.z >= lineZ) {
            heightTaken = true;
            out.height = p.y - roadY;
        }
        // Tested before the overshoot, so a racer that is well past the line but has been counted
        // as finished is Ended, not Missed.
        if (race.gm->FinishOf(racer)) {
            out.outcome = FinishOutcome::Ended;
            out.seconds = static_cast<float>(t - (enter < 0 ? t : enter));
            return out;
        }
        // Well past the line and the race still running: the line let it through.
        if (p.z > lineZ + 6.f || p.z > finish.endZ) {
            out.outcome = FinishOutcome::Missed;
            return out;
        }
        if (t - lastProgressAt > 5.0) {
            // A stalled racer is judged by where it stands: stuck at or behind the line it has
            // been let through, stuck short of it the line was never put to the test.
            out.outcome = p.z >= lineZ ? FinishOutcome::Missed : FinishOutcome::NotReached;
            return out;
        }
    }
    out.outcome = bestZ >= finish.startZ ? FinishOutcome::Missed : FinishOutcome::NotReached;
    return out;
}

namespace {

// Where a vertical ray down from `from` enters a drawn cube part (world centre, rotation,
// scale): the distance along the ray, or infinity when it misses.
float EnterCube(const engine::Vector3& from, const engine::Vector3& centre,
                const engine::Quaternion& rotation, const engine::Vector3& scale) {
    // Turning the ray into the box's own axes and dividing by the scale makes the box a unit cube
    // from -0.5 to 0.5. The direction is scaled too and not normalised again, so t remains the
    // distance in world units. From y 5 over a box centred at y 1 and 2 high, the y axis gives the
    // range 3 to 5, and the top is at 5 - 3 = 2.
    const engine::Quaternion inv = engine::Quaternion::Inverse(rotation);
    engine::Vector3 o = inv * (from - centre);
    engine::Vector3 d = inv * engine::Vector3(0, -1, 0);
    const float os[3] = {o.x / scale.x, o.y / scale.y, o.z / scale.z};
    const float ds[3] = {d.x / scale.x, d.y / scale.y, d.z / scale.z};
    float t0 = -std::numeric_limits<float>::infinity();
    float t1 = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        // The ray runs parallel to this pair of faces: outside them it can never hit, between them
        // the axis sets no limit. It also avoids dividing by nearly zero. For an unrotated box, x
        // and z both take this path.
        if (std::fabs(ds[a]) < 1e-9f) {
            if (os[a] < -0.5f || os[a] > 0.5f) return std::numeric_limits<float>::infinity();
            continue;
        }
        float ta = (-0.5f - os[a]) / ds[a], tb = (0.5f - os[a]) / ds[a];
        // A ray pointing to the negative side meets the 0.5 face first, so the two distances are
        // put in order before narrowing the range.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    // An empty range means the ray passes beside the box; a negative end means the whole box lies
    // above the starting point. A start inside the box gives 0.
    if (t0 > t1 || t1 < 0) return std::numeric_limits<float>::infinity();
    return std::max(t0, 0.f);
}

// The scale holds full edge lengths, so a box reaches half of it to each side of the centre.
struct DrawnBox {
    engine::Vector3 centre;
    engine::Quaternion rotation;
    engine::Vector3 scale;
};

}  // namespace

// The race is never started here: the segment is examined as it stands after the first frame, and
// the form is needed only to fill the level. Returns one text per fault, with long runs cut short
// and counted, and an empty list when drawing and colliders agree.
std::vector<std::string> CheckLook(PlatformTypes kind, const Templates* templates,
                                   float tolerance) {
    std::vector<std::string> faults;
    TrialRace race({kind}, VehicleType::Stickman, 1, templates);
    if (!race.ok() || !race.lm->placed.front().platform) {
        faults.push_back(ToString(kind) + ": the template could not be placed");
        return faults;
    }
    const auto& seg = race.lm->placed.front();
    engine::GameObject* root = seg.platform->gameObject();
    // The drawn boxes: cube parts of every shown look (the balls and crates are hazards the
    // racers face, not ground, and shapes other than boxes are decoration).
    std::vector<DrawnBox> boxes;
    for (PlatformLook* look : root->GetComponentsInChildren<PlatformLook>(false)) {
        engine::GameObject* go = look->gameObject();
        if (go->CompareTag("Ball")) continue;
        const engine::Transform* tr = look->transform();
        for (const engine::LookPart& part : look->look.Expanded()) {
            if (part.mesh != engine::PrimitiveType::Cube) continue;
            boxes.push_back(
                {tr->TransformPoint(part.position),
                 tr->rotation() *
                     engine::Quaternion::Euler(part.rotation.x, part.rotation.y, part.rotation.z),
                 part.scale});
        }
    }
    // Two boxes square to the world with a face in the same plane, facing the same way and
    // overlapping: the renderer cannot tell which is in front, and the face flickers in stripes.
    {
        // True only for boxes that are practically unrotated, within about half a degree; a
        // quarter turn has w near 0.707 and is left out. The extents below are taken straight from
        // the scale and hold only under this condition. The absolute value is needed because q and
        // -q are the same rotation.
        auto square = [](const engine::Quaternion& q) {
            return std::fabs(std::fabs(q.w) - 1.f) < 1e-5f;
        };
        int shared = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const DrawnBox& a = boxes[i];
                const DrawnBox& b = boxes[j];
                if (!square(a.rotation) || !square(b.rotation)) continue;
                const float ca[3] = {a.centre.x, a.centre.y, a.centre.z};
                const float cb[3] = {b.centre.x, b.centre.y, b.centre.z};
                const float ha[3] = {std::fabs(a.scale.x) / 2, std::fabs(a.scale.y) / 2,
                                     std::fabs(a.scale.z) / 2};
                const float hb[3] = {std::fabs(b.scale.x) / 2, std::fabs(b.scale.y) / 2,
                                     std::fabs(b.scale.z) / 2};
                for (int axis = 0; axis < 3; ++axis) {
                    for (float side : {-1.f, 1.f}) {
                        // Compares the same side of both boxes, so one box resting on another is
                        // no fault: there a top meets a bottom. Boxes 1 high at y 0 and 0.5 high
                        // at y 0.25 both have their top at 0.5 and do share a face.
                        if (std::fabs((ca[axis] + side * ha[axis]) - (cb[axis] + side * hb[axis])) >
                            1e-3f)
                            continue;
                        // The overlap of the two faces is the product of their overlaps along the
                        // other two axes, 2 by 3 giving 6. A negative overlap is clamped to 0,
                        // otherwise two of them would multiply to a positive area.
                        float area = 1.f;
                        for (int o = 0; o < 3; ++o) {
                            if (o == axis) continue;
                            const float lo = std::max(ca[o] - ha[o], cb[o] - hb[o]);
                            const float hi = std::min(ca[o] + ha[o], cb[o] + hb[o]);
                            area *= std::max(0.f, hi - lo);
                        }
                        if (area <= 1e-3f) continue;
                        // Counts every shared face but writes out only the first four; with seven
                        // found, the summary after the loops reports 3 more.
                        if (shared++ >= 4) continue;
                        char buf[200];
                        // The part numbers are positions in the list of boxes gathered above,
                        // which leaves out balls and parts that are not cubes.
                        std::snprintf(buf, sizeof buf,
                                      "%s: drawn parts %zu and %zu share a %c%c face (%.2f square "
                                      "units): they flicker",
                                      ToString(kind).c_str(), i, j, side > 0 ? '+' : '-',
                                      "xyz"[axis], area);
                        faults.push_back(buf);
                    }
                }
            }
        }
        if (shared > 4)
            faults.push_back(ToString(kind) + ": " + std::to_string(shared - 4) +
                             " more shared faces");
    }

    const float lanes[] = {-4.5f, -1.5f, 1.5f, 4.5f};
    const float rise = 2.f;  // a part whose top is higher than this over the ground is overhead
    int reported = 0;
    for (float x : lanes) {
        // Samples the middle of each quarter unit: a segment from 0 to 1 is probed at 0.125,
        // 0.375, 0.625 and 0.875, never exactly on its ends.
        for (float z = seg.startZ + 0.125f; z < seg.endZ; z += 0.25f) {
            engine::RaycastHit hit;
            // The ray covers heights from 200 down to -200. Where it meets no ground there is a
            // gap, and nothing is expected to be drawn.
            if (!engine::Physics::Raycast(engine::Vector3(x, 200.f, z), engine::Vector3::down(),
                                          hit, 400.f, race_layers::kGroundMask,
                                          engine::QueryTriggerInteraction::Ignore))
                continue;
            engine::Collider* c = hit.collider.get();
            if (!c || c->CompareTag("Ball")) continue;
            const float groundY = hit.point.y;
            const engine::Vector3 from(x, groundY + rise, z);
            // The shortest distance belongs to the highest drawn surface below the starting point,
            // which is the one seen from above.
            float nearest = std::numeric_limits<float>::infinity();
            for (const DrawnBox& b : boxes)
                nearest = std::min(nearest, EnterCube(from, b.centre, b.rotation, b.scale));
            // With the ground at 1.00 the search starts at 3.00; a nearest box at 2.15 puts the
            // drawn surface at 0.85, reported as 0.15 below. When no box is hit, the huge negative
            // height fails the tolerance and later selects the message for nothing drawn.
            const float drawnY = std::isinf(nearest) ? -1e9f : from.y - nearest;
            const float off = drawnY - groundY;
            if (std::fabs(off) <= tolerance) continue;
            if (reported++ >= 6) continue;  // the first few say where; the count says how much
            char buf[200];
            if (drawnY < -1e8f)
                std::snprintf(buf, sizeof buf,
                              "%s: nothing drawn under the ground collider %s at x %.1f z %.2f",
                              ToString(kind).c_str(), c->gameObject()->name.c_str(), x,
                              z - seg.startZ);
            else
                std::snprintf(buf, sizeof buf,
                              "%s: drawn surface %.2f %s the collider %s (top %.2f) at x %.1f z "
                              "%.2f",
                              ToString(kind).c_str(), std::fabs(off), off > 0 ? "above" : "below",
                              c->gameObject()->name.c_str(), groundY, x, z - seg.startZ);
            faults.push_back(buf);
        }
    }
    if (reported > 6)
        faults.push_back(ToString(kind) + ": " + std::to_string(reported - 6) +
                         " more such samples");
    return faults;
}

// Fills `out` while reading, so after a false return it may hold part of the file and should not
// be used. A file without a margin leaves the one already in `out`. Errors name the place in the
// document as a path such as /kinds/NAME/fast/0.
bool ReadDesign(const std::string& path, Design& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    nlohmann::json doc;
    try {
        // The parser throws on malformed text; the exception is turned into an error text here so
        // that callers deal with one kind of failure.
        doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    // Accepts only the exact spelling that ToString gives. Anything else, including a value that
    // is not a string, is quoted in the error.
    auto formOf = [&](const nlohmann::json& v, const std::string& where, VehicleType& f) {
        for (int i = 0; i < kVehicleTypeCount; ++i)
            if (v.is_string() && ToString(static_cast<VehicleType>(i)) == v.get<std::string>()) {
                f = static_cast<VehicleType>(i);
                return true;
            }
        error = path + ": " + where + ": unknown VehicleType " + v.dump();
        return false;
    };
    // The margin is compared with a ratio of times, slower over faster. 1.2 asks the next form to
    // take at least 20 percent longer, and a value below 1 would let it be faster.
    if (doc.contains("margin")) {
        if (!doc["margin"].is_number() || doc["margin"].get<float>() < 1.f) {
            error = path + ": /margin: a number of at least 1";
            return false;
        }
        out.margin = doc["margin"].get<float>();
    }
    if (!doc.contains("kinds") || !doc["kinds"].is_object()) {
        error = path + ": /kinds: missing";
        return false;
    }
    for (auto& [name, v] : doc["kinds"].items()) {
        int kind = -1;
        for (int k = 0; k < kPlatformTypesCount; ++k)
            if (ToString(static_cast<PlatformTypes>(k)) == name) kind = k;
        if (kind < 0) {
            error = path + ": /kinds/" + name + ": unknown PlatformTypes";
            return false;
        }
        KindDesign d;
        // Either list may be absent and then stays empty: no form is demanded to be fast, or to be
        // stuck, on that kind.
        for (const char* key : {"fast", "stuck"}) {
            if (!v.contains(key)) continue;
            if (!v[key].is_array()) {
                error = path + ": /kinds/" + name + "/" + key + ": not an array";
                return false;
            }
            for (size_t i = 0; i < v[key].size(); ++i) {
                VehicleType f;
                if (!formOf(v[key][i], "/kinds/" + name + "/" + key + "/" + std::to_string(i), f))
                    return false;
                (std::string(key) == "fast" ? d.fast : d.stuck).push_back(f);
            }
        }
        out.kinds[static_cast<PlatformTypes>(kind)] = d;
    }
    return true;
}

// Judges each kind of the design over all forms, whatever a level offers. It reports the ratio but
// does not hold it against design.margin; CheckLevelMargins does that for the forms a level
// actually offers.
std::vector<KindMargin> CheckMargins(const Design& design, const Times& times) {
    auto has = [](const std::vector<VehicleType>& v, VehicleType f) {
        return std::find(v.begin(), v.end(), f) != v.end();
    };
    // A pair that was never timed reads the same as a form that got stuck.
    auto at = [&](int k, int f) {
        auto it = times.find({k, f});
        return it == times.end() ? -1.f : it->second;
    };
    auto secs = [](float s) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", s);
        return std::string(b);
    };
    std::vector<KindMargin> out;
    for (const auto& [kind, d] : design.kinds) {
        const int k = static_cast<int>(kind);
        const std::string name = ToString(kind);
        KindMargin m;
        m.kind = kind;
        // The slowest of the fast forms sets the measure, so the ratio holds for every one of
        // them. A stuck form is a fault and is kept out of that maximum.
        for (VehicleType f : d.fast) {
            m.fastForms += (m.fastForms.empty() ? "" : ",") + ToString(f);
            const float s = at(k, static_cast<int>(f));
            if (s < 0)
                m.faults.push_back(name + ": " + ToString(f) +
                                   " is meant to be fast there but is stuck");
            else
                m.slowestFast = std::max(m.slowestFast, s);
        }
        for (int f = 0; f < kVehicleTypeCount; ++f) {
            const auto form = static_cast<VehicleType>(f);
            // The hover board is a rewarded form that copes almost everywhere by design.
            if (form == VehicleType::HoverBoard || has(d.fast, form)) continue;
            const float s = at(k, f);
            if (has(d.stuck, form) && s >= 0)
                m.faults.push_back(name + ": " + ToString(form) +
                                   " is meant to be stuck there but gets across in " + secs(s) +
                                   " s");
            // Keeps the quickest form outside the fast list; a negative m.next means none has got
            // across yet.
            if (s >= 0 && (m.next < 0 || s < m.next)) {
                m.next = s;
                m.nextForm = form;
            }
        }
        // Fast forms at 4.0 and 5.0 s with others at 6.5 and 9.0 s give 6.5 / 5.0 = 1.3. Without a
        // timed fast form or a rival there is nothing to divide, and the ratio keeps its default.
        if (m.slowestFast > 0 && m.next >= 0) m.ratio = m.next / m.slowestFast;
        out.push_back(std::move(m));
    }
    return out;
}

// For each kind in a level, splits the offered forms into the right ones and the rest, and faults
// the kind when the best of the rest comes too close to the slowest right one.
std::vector<LevelMargin> CheckLevelMargins(const Design& design, const Times& times,
                                           const std::vector<PlatformTypes>& kinds,
                                           const std::vector<VehicleType>& offered) {
    auto at = [&](PlatformTypes k, VehicleType f) {
        auto it = times.find({static_cast<int>(k), static_cast<int>(f)});
        return it == times.end() ? -1.f : it->second;
    };
    auto has = [](const std::vector<VehicleType>& v, VehicleType f) {
        return std::find(v.begin(), v.end(), f) != v.end();
    };
    auto secs = [](float s) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", s);
        return std::string(b);
    };
    std::vector<VehicleType> forms;  // what the player has a button for, the rewarded form aside
    for (VehicleType f : offered)
        if (f != VehicleType::HoverBoard && !has(forms, f)) forms.push_back(f);
    std::vector<LevelMargin> out;
    std::vector<PlatformTypes> seen;
    for (PlatformTypes kind : kinds) {
        // A kind that occurs several times in the level is judged once, at its first place in the
        // order.
        if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
        seen.push_back(kind);
        LevelMargin m;
        m.kind = kind;
        auto d = design.kinds.find(kind);
        for (VehicleType f : forms)
            if (d != design.kinds.end() && has(d->second.fast, f) && at(kind, f) >= 0)
                m.right.push_back(f);
        // None of the offered forms is both designed to be fast here and able to cross, so the
        // quickest offered one becomes the right choice, along with those within 2 percent of it.
        // With a best of 5.00 s, 5.08 still counts as right and 5.20 becomes the rival. The best
        // time must be final before the second loop compares with it.
        if (m.right.empty()) {
            float best = -1.f;
            for (VehicleType f : forms)
                if (const float s = at(kind, f); s >= 0 && (best < 0 || s < best)) best = s;
            for (VehicleType f : forms)
                if (const float s = at(kind, f); best >= 0 && s >= 0 && s <= best * 1.02f)
                    m.right.push_back(f);
        }
        for (VehicleType f : m.right) m.slowestRight = std::max(m.slowestRight, at(kind, f));
        for (VehicleType f : forms) {
            if (has(m.right, f)) continue;
            if (const float s = at(kind, f); s >= 0 && (m.next < 0 || s < m.next)) {
                m.next = s;
                m.nextForm = f;
            }
        }
        // If only the right forms get across, or no form does, there is no rival and no fault is
        // raised.
        if (m.slowestRight > 0 && m.next >= 0) {
            m.ratio = m.next / m.slowestRight;
            // With a margin of 1.2 and the slowest right form at 5.0 s, a rival at 5.5 s gives 1.1
            // and is a fault, while one at 6.5 s gives 1.3 and passes.
            if (m.ratio < design.margin) {
                std::string right;
                for (VehicleType f : m.right) right += (right.empty() ? "" : ",") + ToString(f);
                m.faults.push_back(ToString(kind) + ": the offered " + ToString(m.nextForm) + " (" +
                                   secs(m.next) + " s) is within the margin of " + right + " (" +
                                   secs(m.slowestRight) + " s): " + secs(m.ratio) + " < " +
                                   secs(design.margin));
            }
        }
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace racecheck
