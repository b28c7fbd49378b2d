#include "tools/soak/Soak.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/CommandLine.h"
#include "app/FrameLoop.h"
#include "app/Services.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "vehicle_race/GameManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleDataSO.h"
#include "vehicle_race/VehicleMainController.h"

namespace soak {
namespace {

std::string Upgrades() {
    std::string out;
    for (const VehicleData& row : VehicleDataSO::Shared().data) {
        if (row.stats.upgradeFactor <= 0.f) continue;
        char b[64];
        std::snprintf(b, sizeof b, "%s%s+%.1f", out.empty() ? "" : " ",
                      ToString(row.vehicleType).c_str(), row.stats.upgradeFactor);
        out += b;
    }
    return out.empty() ? "none" : out;
}

VehicleMainController* Player(const GameManager& gm) {
    for (VehicleMainController* r : gm.vehicleMainControllers)
        if (r && !r->Ai) return r;
    return nullptr;
}

std::string Where(const VehicleMainController* r) {
    if (!r) return "no player racer";
    const engine::Vector3 p = r->transform()->position();
    char b[256];
    std::snprintf(b, sizeof b, "z=%.2f y=%.2f form=%s speed=%.2f forward=%d ignore=%d platform=%s", p.z,
                  p.y,
                  r->currcontroller ? ToString(r->currcontroller->data.vehicleType).c_str() : "-",
                  r->moveSpeed, r->forward ? 1 : 0, r->ignoreForward ? 1 : 0,
                  r->currplatform ? ToString(r->currplatform->platformType).c_str() : "-");
    std::string out = b;
    if (const LEVELMANAGER* lm = LEVELMANAGER::Instance)
        for (const LEVELMANAGER::PlacedSegment& seg : lm->placed)
            if (p.z >= seg.startZ && p.z < seg.endZ) {
                std::snprintf(b, sizeof b, " over=%s (%.1f to %.1f)", ToString(seg.kind).c_str(),
                              seg.startZ, seg.endZ);
                out += b;
            }
    if (r->hitForwrd.collider.get())
        out += " facing=" + r->hitForwrd.collider.get()->gameObject()->name;
    return out;
}

}  // namespace

Result Run(const Options& options, const std::function<void(const Race&)>& onRace) {
    Result result;
    std::vector<std::string> args = {"--headless", "--autoplay", "--seed",
                                     std::to_string(options.seed)};
    if (!options.dataDir.empty()) args.insert(args.end(), {"--data", options.dataDir});
    std::ostringstream out, err;
    app::ParseResult parsed = app::CommandLine::Parse(args, out, err);
    if (!parsed.run) {
        result.failure = err.str();
        return result;
    }
    // The whole game, but a store of its own: a soak must not touch the player's progress.
    app::Wiring wiring = app::GameWiring();
    for (app::Module& m : wiring.modules)
        if (std::string(m.name) == "prefs") m = app::modules::PrefsInMemory();
    wiring.openWindow = nullptr;
    app::Services services(parsed.options, std::move(wiring));
    if (services.Start() != 0) {
        result.failure = "the game did not start";
        return result;
    }

    const double step = app::FrameLoop::kHeadlessStep;
    // SOAK_TRACE=N: the player's state of race N, ten times a second, on stderr.
    const char* traceEnv = std::getenv("SOAK_TRACE");
    const int trace = traceEnv ? std::atoi(traceEnv) : 0;
    Race race;
    bool racing = false;      // the start was tapped and the player has not finished
    double clock = 0;         // since the start tap, or since the last finish
    while (static_cast<int>(result.races.size()) < options.races) {
        services.engine().Frame(step);
        result.gameSeconds += step;
        clock += step;
        GameManager* gm = GameManager::instance;
        if (!gm) {
            if (!racing && clock > options.betweenLimit) {
                result.failure = "no race started within " +
                                 std::to_string(static_cast<int>(options.betweenLimit)) +
                                 " s after race " + std::to_string(result.races.size());
                return result;
            }
            continue;
        }
        VehicleMainController* player = Player(*gm);
        if (!racing) {
            if (gm->raceStarted() && !(player && gm->FinishOf(player))) {
                racing = true;
                clock = 0;
                race = {};
                race.number = static_cast<int>(result.races.size()) + 1;
                if (LEVELMANAGER* lm = LEVELMANAGER::Instance) {
                    race.levelIndex = lm->curLevel;
                    for (PlatformTypes k : lm->levelData.platforms)
                        race.segments.push_back(ToString(k));
                }
                race.upgrades = Upgrades();
            } else if (clock > options.betweenLimit) {
                result.failure = "race " + std::to_string(result.races.size() + 1) +
                                 " was not started within " +
                                 std::to_string(static_cast<int>(options.betweenLimit)) + " s";
                return result;
            }
            continue;
        }
        if (trace == race.number && static_cast<int>(clock / step) % 6 == 0)
            std::fprintf(stderr, "%7.2f %s\n", clock, Where(player).c_str());
        if (const GameManager::Finisher* f = player ? gm->FinishOf(player) : nullptr) {
            race.finished = true;
            race.seconds = clock;
            race.position = f->position;
            result.races.push_back(race);
            if (onRace) onRace(race);
            racing = false;
            clock = 0;
        } else if (clock > options.raceLimit) {
            race.seconds = clock;
            race.where = Where(player);
            result.races.push_back(race);
            if (onRace) onRace(race);
            result.failure = "race " + std::to_string(race.number) + " did not end within " +
                             std::to_string(static_cast<int>(options.raceLimit)) + " s";
            return result;
        }
    }
    result.ok = true;
    return result;
}

}  // namespace soak
