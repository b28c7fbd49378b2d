#include "tools/level_check/RaceCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Services.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LaunchOptions.h"
#include "scenes/RaceSceneSettings.h"
#include "scenes/SceneRegistry.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/SimplePlatform.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

namespace racecheck {
namespace {

constexpr double kFrame = 1.0 / 60.0;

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
    return kind == PlatformTypes::Water ? 8.5f : 0.5f;
}

}  // namespace

Session::Session(uint32_t seed, const RaceSceneOptions& options) {
    // A headless run without a picture, as the program's own headless runs.
    engine::LaunchOptions launch;
    launch.headless = true;
    launch.seed = seed;
    launch.seedGiven = true;
    launch.scene = BuildIndex(SceneId::VehicleRace);
    app::Wiring wiring;
    wiring.modules = {app::modules::PrefsInMemory(), app::modules::Physics(),
                      app::modules::RaceVisuals()};
    wiring.scenes = [options](const engine::LaunchOptions& o) {
        SceneRegistry scenes(o);
        scenes.Add<RaceSceneSettings>(SceneId::VehicleRace,
                                      [options](SceneBuild& b, const RaceSceneSettings& settings) {
                                          BuildRaceScene(b, settings, options);
                                      });
        if (!scenes.problems().empty()) scenes.problems().Log();
        return scenes.ok();
    };
    services_ = std::make_unique<app::Services>(std::move(launch), std::move(wiring));
    if (services_->Start() != 0) engine::Debug::LogError("The race could not start");
}

Session::~Session() {
    services_->Shutdown();
}

engine::Engine& Session::engine() {
    return services_->engine();
}

LevelRun RunLevel(const NewLevelDataSO* table, int index, const RunOptions& o) {
    LevelRun run;
    run.index = index;
    engine::LogCapture log;
    RaceSceneOptions options;
    options.autoplay = true;
    options.computerRacers = o.opponents;
    options.testing = true;
    options.level = index;
    options.levels = table;
    {
        Session s(o.seed, options);
        double t = 0;
        while (t < o.timeoutSeconds) {
            s.engine().Frame(kFrame);
            t += kFrame;
            ++run.frames;
            GameManager* gm = GameManager::instance;
            if (!gm) break;
            if (std::getenv("RACE_TRACE") && run.frames % 30 == 0) Trace(t, *gm);
            bool everyone = true;
            for (VehicleMainController* r : gm->vehicleMainControllers)
                if (!gm->FinishOf(r)) everyone = false;
            const bool playerDone = gm->FinishOf(gm->vehicleMainControllers.front()) != nullptr;
            if (everyone || (playerDone && !o.waitForOpponents)) break;
        }
        run.gameSeconds = t;
        if (GameManager* gm = GameManager::instance; gm && !gm->vehicleMainControllers.empty()) {
            run.player = ResultOf(*gm, gm->vehicleMainControllers.front());
            run.finished = run.player.finished;
            for (size_t i = 1; i < gm->vehicleMainControllers.size(); ++i)
                run.opponents.push_back(ResultOf(*gm, gm->vehicleMainControllers[i]));
        }
        if (LEVELMANAGER* lm = LEVELMANAGER::Instance) {
            run.segments = static_cast<int>(lm->levelData.platforms.size());
            run.offered = lm->levelData.vehicles;
        }
    }
    run.problems = log.Texts(engine::LogLevel::Error);
    return run;
}

float RunTrial(VehicleType form, PlatformTypes kind, uint32_t seed) {
    NewLevelDataSO table;
    levelData level;
    level.level = 0;
    level.platforms = {kind, kind, PlatformTypes::Road_2, PlatformTypes::Finish};
    level.vehicles = {form};
    table.Data.push_back(level);
    RaceSceneOptions options;
    options.computerRacers = 0;
    options.testing = true;
    options.levels = &table;
    Session s(seed, options);
    s.engine().Frame(kFrame);  // the course is built when the scene starts
    LEVELMANAGER* lm = LEVELMANAGER::Instance;
    GameManager* gm = GameManager::instance;
    if (!lm || !gm || lm->placed.size() < 2) return -1.f;
    VehicleMainController* racer = gm->vehicleMainControllers.front();
    const auto& second = lm->placed[1];
    const engine::Vector3 entry =
        second.platform ? engine::Vector3(-1.5f, lm->placed[0].platform->EndPoint().y + 0.2f,
                                          second.startZ - 3.f)
                        : engine::Vector3::zero();
    racer->rb->SetPosition(entry);
    racer->newVehicleType = form;
    racer->EnableNewController();
    gm->StartRace();
    double t = 0, enter = -1, lastProgressAt = 0;
    float bestZ = racer->transform()->position().z;
    while (t < 90) {
        s.engine().Frame(kFrame);
        t += kFrame;
        const float z = racer->transform()->position().z;
        if (std::getenv("RACE_TRACE") && static_cast<int>(t * 60) % 15 == 0) Trace(t, *gm);
        if (z > bestZ + 0.1f) {
            bestZ = z;
            lastProgressAt = t;
        }
        if (enter < 0 && z >= second.startZ) enter = t;
        if (z >= second.endZ - HandOver(kind))
            return static_cast<float>(t - (enter < 0 ? t : enter));
        if (t - lastProgressAt > 5.0) return -1.f;
    }
    return -1.f;
}

}  // namespace racecheck
