/*
 * Runs dino races without a window and measures them for the content check. A Session owns the
 * services and steps the scene by hand, one fixed frame at a time; the scene builder fills the
 * references through which the runs read racers and level state. RunLevel() lets autoplay race a
 * level and gathers results and logged errors, while RunTrial() times one species over one kind of
 * segment. Owners() needs no session and works from the content tables alone.
 */
#include "tools/dino_check/DinoCheck.h"

#include <cmath>

#include "app/Services.h"
#include "dino_race/DinoAutoplay.h"
#include "dino_race/DinoContent.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/PlatformHandler.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/LaunchOptions.h"
#include "scenes/DinoScene.h"
#include "scenes/SceneRegistry.h"

namespace dinocheck {
namespace {

// Time is counted in these steps, not by the clock, so timeouts and results are in game seconds:
// 120 frames are 2 s however fast the machine runs them.
constexpr double kFrame = 1.0 / 60.0;

// The start of the first placed segment of `kind` on the built course, or NAN.
float SegmentStart(const LevelManager& lm, PlatformType kind) {
    // NAN doubles as "not found yet", which keeps the first match and ignores later ones. Callers
    // must test with std::isnan, since NAN equals nothing, itself included.
    float z = NAN;
    for (engine::Transform* level : lm.transform()->children())
        for (engine::Transform* seg : level->children())
            if (auto* h = seg->gameObject()->GetComponent<PlatformHandler>();
                h && h->platformType == kind && std::isnan(z))
                z = seg->position().z;
    return z;
}

float Z(const MainController* r) {
    return r->transform()->position().z;
}

}  // namespace

Session::Session(uint32_t seed, const DinoRaceOptions& options) {
    engine::LaunchOptions launch;
    launch.headless = true;
    launch.seed = seed;
    launch.seedGiven = true;
    launch.scene = BuildIndex(SceneId::DinoRace);
    app::Wiring wiring;
    wiring.modules = {app::modules::PrefsInMemory(), app::modules::Physics(),
                      app::modules::Audio()};
    // The lambda copies the options and the refs_ pointer, not the session itself. The options
    // hold only a pointer to the content, so the caller must keep that content alive as long as
    // the session.
    wiring.scenes = [options, refs = refs_](const engine::LaunchOptions& o) {
        SceneRegistry scenes(o);
        scenes.Add(SceneId::DinoRace,
                   [options, refs](SceneBuild& b) { *refs = BuildDinoSceneWith(b, options); });
        return scenes.ok();
    };
    services_ = std::make_unique<app::Services>(std::move(launch), std::move(wiring));
    // A failed start is only logged here, so callers must check started() and the references
    // before stepping frames.
    started_ = services_->Start() == 0;
    if (!started_) engine::Debug::LogError("The dino race could not start");
}

Session::~Session() {
    services_->Shutdown();
}

engine::Engine& Session::engine() {
    return services_->engine();
}

void Session::Frame() {
    engine().Frame(kFrame);
}

LevelRun RunLevel(const DinoContent* content, int index, const RunOptions& o) {
    LevelRun run;
    run.index = index;
    // Opened before the session, so errors logged during start-up are caught as well.
    engine::LogCapture log;
    DinoRaceOptions options;
    options.autoplay = true;
    options.computerRacers = o.opponents;
    options.testLevel = true;
    options.level = index;
    options.content = content;
    {
        // The inner scope ends the session before the problems are read, so errors logged during
        // shutdown count too.
        Session s(o.seed, options);
        const DinoRaceRefs& refs = s.refs();
        if (s.started() && refs.player && refs.levelManager) {
            std::vector<RacerResult> results(refs.racers.size());
            for (size_t i = 0; i < refs.racers.size(); ++i)
                results[i].name = refs.racers[i]->gameObject()->name;
            double t = 0, playedAt = -1;
            while (t < o.timeoutSeconds) {
                s.Frame();
                t += kFrame;
                ++run.frames;
                const LevelManager& lm = *refs.levelManager;
                // Finish times run from the moment the level leaves its waiting state: leaving at
                // 3 s and crossing at 45 s gives 42 s.
                if (playedAt < 0 && lm.currentLevelState != LevelSate::ToBeStarted) playedAt = t;
                bool everyone = true;
                for (size_t i = 0; i < refs.racers.size(); ++i) {
                    const MainController* r = refs.racers[i];
                    if (r->crossedFinish && !results[i].finished) {
                        results[i].finished = true;
                        results[i].seconds = static_cast<float>(t - playedAt);
                    }
                    // Dying counts as done for the player only; an opponent has to cross the line.
                    if (!r->crossedFinish && !(r == refs.player && r->died)) everyone = false;
                }
                const bool playerDone = refs.player->crossedFinish || refs.player->died;
                // Without waitForOpponents the run ends with the player, and opponents still on
                // the course stay marked unfinished.
                if (everyone || (playerDone && !o.waitForOpponents)) break;
            }
            run.gameSeconds = t;
            const LevelDataSO& level = refs.levelManager->CurrentLoadedLevelData();
            run.name = level.name;
            run.segments = static_cast<int>(level.platformTypes.size());
            run.offered = level.dinoTypes;
            run.died = refs.player->died;
            run.finished = refs.player->crossedFinish && !refs.player->died;
            run.position = refs.player->finishPosition;
            run.switches = refs.bot ? refs.bot->switches() : 0;
            // Takes the first racer as the player, so the scene must list the player first.
            run.player = results.front();
            run.opponents.assign(results.begin() + 1, results.end());
        }
    }
    run.problems = log.Texts(engine::LogLevel::Error);
    return run;
}

float RunTrial(const DinoContent& content, DinoType species, PlatformType kind, uint32_t seed) {
    // A private copy, so the caller's levels stay untouched. It is declared before the session and
    // therefore destroyed after it, as the options point to it.
    DinoContent one = content;
    LevelDataSO level;
    level.name = "Trial";
    level.dinoTypes = {species};
    level.platformTypes = {kind};
    one.levels.levels = {level};
    DinoRaceOptions options;
    options.computerRacers = 0;
    options.testLevel = true;
    options.content = &one;
    Session s(seed, options);
    const DinoRaceRefs& refs = s.refs();
    if (!s.started() || !refs.player || !refs.levelManager) return -1.f;
    for (int i = 0; i < 3; ++i) s.Frame();  // course built, racers initialised
    const float z0 = SegmentStart(*refs.levelManager, kind);
    const float z1 = SegmentStart(*refs.levelManager, PlatformType::End);
    if (std::isnan(z0) || std::isnan(z1)) return -1.f;
    // Autoplay is not asked for here, so the trial starts the race itself.
    refs.levelManager->StartGameplay();
    MainController* r = refs.player;
    double t = 0;
    // The run-up to the segment has its own limit of 10 s and is not part of the result: t goes
    // back to zero once the racer reaches z0.
    for (; t < 10.0 && Z(r) < z0 && !r->died; t += kFrame) s.Frame();
    if (Z(r) < z0 || r->died) return -1.f;
    for (t = 0; t < 25.0 && Z(r) < z1 && !r->died; t += kFrame) s.Frame();
    // The time from z0 to z1, exact to one frame. Every failure gives -1, which cannot be mistaken
    // for a time.
    return Z(r) >= z1 && !r->died ? static_cast<float>(t) : -1.f;
}

std::vector<DinoType> Owners(const DinoContent& content, PlatformType kind) {
    if (kind == PlatformType::Start || kind == PlatformType::End) return {};
    const PlatformTemplate* tpl = content.platforms.GetPlatform(kind);
    if (!tpl) return {};
    Behaviours carried = Behaviours::None;
    // Gathers what the segment's ground and breakable pieces ask for; other kinds of piece are
    // left out.
    for (const SegmentPiece& p : tpl->pieces)
        if (p.kind == SegmentPiece::Kind::Ground || p.kind == SegmentPiece::Kind::Breakable)
            carried = carried | p.behaviours;
    const Behaviours beyondRoad = carried & ~Behaviours::Road;
    // Road decides only when nothing else is asked for. Pieces with road and one special behaviour
    // look for species best at the special one; a plain road segment looks for road species.
    const Behaviours wanted = beyondRoad != Behaviours::None ? beyondRoad : carried;
    std::vector<DinoType> owners;
    for (const DinoData& d : content.dinoData.dinoDatas)
        if (HasBit(d.bestForBehaviour, wanted)) owners.push_back(d.dinoType);
    return owners;
}

}  // namespace dinocheck
