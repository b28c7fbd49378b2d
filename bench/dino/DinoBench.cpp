// The headless dino race against a bare Bullet program doing the same physics work.
//
// The reference builds, directly on Bullet, the static colliders of the longest dino level's
// course (taken from one engine run), the four racers' capsules and the pieces of the obstacles
// broken on the way. Frame by frame, as the race ran, it moves each capsule to the racer's
// recorded position and casts its ground probe at every fixed step, steps the world, and casts
// its front and bottom probes at the end of the frame: the three rays a dino racer casts. The race
// does all of that plus everything else of the mode (species, animation, computer players, the bot,
// obstacles, the camera).
//
//   bench_dino                          Google Benchmark runs, then the figures:
//                                       real-time factor, wall ratio per fixed step, memory
//   bench_dino --only=race|reference    one run of one side between callgrind start/stop marks
//                                       (bench/dino/callgrind.sh compares instruction counts)
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ResidentMemory.h"
#include "dino_race/DinoContent.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoLayers.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/ContentSet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "tools/dino_check/DinoCheck.h"

namespace {

int LongestLevel() {
    static const bool loaded = [] {
        engine::ContentSet& set = engine::ContentSet::Process();
        DinoContent::Register(set);
        return set.LoadLogged("data");
    }();
    (void)loaded;
    const auto& levels = DinoContent::Get().levels.levels;
    int best = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].platformTypes.size() > levels[static_cast<size_t>(best)].platformTypes.size())
            best = static_cast<int>(i);
    return best;
}

// ---- what one engine race did, for the reference ---------------------------------------------

struct StaticBox {
    btTransform pose;
    btVector3 half;
    bool trigger = false;
    int layer = 0;
};
struct RacerFrame {
    btVector3 pos;
    btVector3 frontOfs;
    float frontLen, bottomLen, height;
};
// A body other than a racer's (the pieces of a broken obstacle), as it was at a frame's end.
struct BodyFrame {
    int id;
    btTransform pose;
};
struct Body {
    btVector3 half;
    float mass;
};
struct Recording {
    std::vector<StaticBox> boxes;
    std::vector<std::vector<RacerFrame>> frames;  // per frame, per racer
    std::vector<Body> bodies;                     // every other body the race had, by id
    std::vector<std::vector<BodyFrame>> others;   // per frame, those in the world
    std::vector<int> stepsInFrame;                // fixed steps each frame ran
    uint64_t fixedSteps = 0;
    size_t objects = 0, components = 0;  // of the race scene
};

Recording Record(int level) {
    Recording rec;
    DinoRaceOptions o;
    o.autoplay = true;
    o.testLevel = true;
    o.level = level;
    dinocheck::Session session(1, o);
    engine::Engine* eng = &session.engine();
    const DinoRaceRefs& refs = session.refs();
    for (int i = 0; i < 3; ++i) session.Frame();  // the course is built when the scene starts
    for (engine::Component* c : eng->activeScene().components()) {
        auto* col = dynamic_cast<engine::Collider*>(c);
        if (!col || !col->isActiveAndEnabled() || col->attachedRigidbody()) continue;
        const engine::ColliderShape s = col->shape();
        const engine::Vector3 scale = col->transform()->lossyScale();
        const engine::Quaternion q = col->transform()->rotation();
        const engine::Vector3 centre = col->transform()->TransformPoint(s.center);
        StaticBox b;
        b.pose =
            btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(centre.x, centre.y, centre.z));
        const engine::Vector3 size =
            s.kind == engine::ColliderShape::Kind::Box
                ? engine::Vector3::Scale(s.size, scale)
                : engine::Vector3(2 * s.radius, 2 * s.radius, 2 * s.radius);
        b.half = btVector3(size.x / 2, size.y / 2, size.z / 2);
        b.trigger = col->isTrigger();
        b.layer = col->layer();
        rec.boxes.push_back(b);
    }
    rec.objects = eng->activeScene().objects().size();
    rec.components = eng->activeScene().components().size();
    std::map<const engine::Rigidbody*, int> ids;
    auto racerBody = [&](const engine::Rigidbody* rb) {
        for (MainController* r : refs.racers)
            if (r->rb == rb) return true;
        return false;
    };
    const uint64_t firstStep = eng->fixedStepSerial();
    for (int f = 0; f < 60 * 180; ++f) {
        const uint64_t before = eng->fixedStepSerial();
        session.Frame();
        rec.stepsInFrame.push_back(static_cast<int>(eng->fixedStepSerial() - before));
        std::vector<RacerFrame> fr;
        bool everyone = true;
        for (MainController* r : refs.racers) {
            const engine::Vector3 p = r->transform()->position();
            const DinoController* form = r->currentActivatedDinoController;
            const DinoStats* s = form ? &form->dinoStats : nullptr;
            fr.push_back({btVector3(p.x, p.y, p.z),
                          s ? btVector3(s->frontRayOriginOffset.x, s->frontRayOriginOffset.y,
                                        s->frontRayOriginOffset.z)
                            : btVector3(0, 0, 0),
                          s ? s->frontRaycastDistance : 0.f, s ? s->bottomRaycastDistance : 0.f,
                          r->dinoHeight});
            if (!r->crossedFinish) everyone = false;
        }
        rec.frames.push_back(std::move(fr));
        std::vector<BodyFrame> others;
        for (engine::Component* c : eng->activeScene().components()) {
            auto* rb = dynamic_cast<engine::Rigidbody*>(c);
            if (!rb || !rb->isActiveAndEnabled() || racerBody(rb)) continue;
            auto* col = rb->gameObject()->GetComponent<engine::Collider>();
            if (!col) continue;
            auto [it, added] = ids.emplace(rb, static_cast<int>(rec.bodies.size()));
            if (added) {
                const engine::Vector3 size =
                    engine::Vector3::Scale(col->shape().size, col->transform()->lossyScale());
                rec.bodies.push_back({btVector3(size.x / 2, size.y / 2, size.z / 2), rb->mass()});
            }
            const engine::Vector3 p = rb->transform()->position();
            const engine::Quaternion q = rb->transform()->rotation();
            others.push_back({it->second, btTransform(btQuaternion(q.x, q.y, q.z, q.w),
                                                      btVector3(p.x, p.y, p.z))});
        }
        rec.others.push_back(std::move(others));
        if (everyone) break;
    }
    rec.fixedSteps = eng->fixedStepSerial() - firstStep;
    return rec;
}

// ---- the bare program ----------------------------------------------------------------------

struct FilterMask : btCollisionWorld::ClosestRayResultCallback {
    FilterMask(const btVector3& a, const btVector3& b, uint32_t mask)
        : ClosestRayResultCallback(a, b), mask_(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return (mask_ >> obj->getUserIndex()) & 1u;
    }
    uint32_t mask_;
};

double Ray(btDiscreteDynamicsWorld& world, const btVector3& from, const btVector3& to) {
    FilterMask cb(from, to, dino_layers::kDetectionMask);
    world.rayTest(from, to, cb);
    return cb.hasHit();
}

double RunReference(const Recording& rec) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    for (const StaticBox& b : rec.boxes) {
        shapes.push_back(std::make_unique<btBoxShape>(b.half));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(b.pose);
        o->setUserIndex(b.layer);
        if (b.trigger)
            o->setCollisionFlags(o->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
    }
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    const size_t racers = rec.frames.front().size();
    for (size_t i = 0; i < racers; ++i) {
        shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(2.f, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), rec.frames.front()[i].pos)));
        auto body =
            std::make_unique<btRigidBody>(2.f, states.back().get(), shapes.back().get(), inertia);
        body->setAngularFactor(0.f);
        body->setUserIndex(dino_layers::kRacer);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    // The pieces of broken obstacles join the world when the race's do, and leave with them.
    std::vector<std::unique_ptr<btRigidBody>> pieces(rec.bodies.size());
    std::vector<std::unique_ptr<btDefaultMotionState>> pieceStates(rec.bodies.size());
    std::vector<char> inWorld(rec.bodies.size(), 0);
    for (size_t i = 0; i < rec.bodies.size(); ++i) {
        shapes.push_back(std::make_unique<btBoxShape>(rec.bodies[i].half));
        btVector3 inertia;
        shapes.back()->calculateLocalInertia(rec.bodies[i].mass, inertia);
        pieceStates[i] = std::make_unique<btDefaultMotionState>();
        pieces[i] = std::make_unique<btRigidBody>(rec.bodies[i].mass, pieceStates[i].get(),
                                                  shapes.back().get(), inertia);
    }
    double hits = 0;
    const btVector3 down(0, -1, 0), up(0, 1, 0), forward(0, 0, 1);
    std::vector<char> seen(rec.bodies.size());
    for (size_t f = 0; f < rec.frames.size(); ++f) {
        const auto& frame = rec.frames[f];
        std::fill(seen.begin(), seen.end(), 0);
        for (const BodyFrame& b : rec.others[f]) {
            seen[static_cast<size_t>(b.id)] = 1;
            btRigidBody* body = pieces[static_cast<size_t>(b.id)].get();
            body->setWorldTransform(b.pose);
            body->activate(true);
            if (!inWorld[static_cast<size_t>(b.id)]) {
                world.addRigidBody(body);
                inWorld[static_cast<size_t>(b.id)] = 1;
            }
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            if (inWorld[i] && !seen[i]) {
                world.removeRigidBody(pieces[i].get());
                inWorld[i] = 0;
            }
        for (int step = 0; step < rec.stepsInFrame[f]; ++step) {
            for (size_t i = 0; i < bodies.size(); ++i) {
                const RacerFrame& r = frame[i];
                btTransform t = bodies[i]->getWorldTransform();
                t.setOrigin(r.pos);
                bodies[i]->setWorldTransform(t);
                bodies[i]->activate(true);
                const btVector3 g = r.pos + up * r.height;  // the ground probe
                hits += Ray(world, g, g + down * (r.height * 1.25f));
            }
            world.stepSimulation(0.02f, 0, 0.02f);
        }
        for (const RacerFrame& r : frame) {  // the front and bottom probes, at the frame's end
            const btVector3 fo = r.pos + r.frontOfs;
            hits += Ray(world, fo, fo + forward * r.frontLen);
            const btVector3 bo = r.pos + up * 0.5f;
            hits += Ray(world, bo, bo + down * r.bottomLen);
        }
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        if (inWorld[i]) world.removeRigidBody(pieces[i].get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    return hits;
}

double RunRace(int level) {
    dinocheck::RunOptions o;
    const dinocheck::LevelRun run = dinocheck::RunLevel(nullptr, level, o);
    return run.gameSeconds;
}

const Recording& Rec() {
    static const Recording rec = Record(LongestLevel());
    return rec;
}

void BM_HeadlessDinoRace(benchmark::State& state) {
    const int level = LongestLevel();
    double game = 0;
    for (auto _ : state) game = RunRace(level);
    state.counters["game_s"] = game;
    state.counters["x_realtime"] = benchmark::Counter(
        game * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessDinoRace)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DinoReferenceBullet(benchmark::State& state) {
    const Recording& rec = Rec();
    for (auto _ : state) benchmark::DoNotOptimize(RunReference(rec));
    state.counters["steps"] = static_cast<double>(rec.fixedSteps);
}
BENCHMARK(BM_DinoReferenceBullet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

template <class F>
double WallSeconds(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Figures() {
    const int level = LongestLevel();
    const Recording& rec = Rec();
    const double game = static_cast<double>(rec.frames.size()) / 60.0;
    // Alternating runs, the best of each: other work on the machine slows both sides alike.
    double race = 1e9, ref = 1e9;
    for (int i = 0; i < 7; ++i) {
        race = std::min(race, WallSeconds([&] { RunRace(level); }));
        ref = std::min(ref, WallSeconds([&] { benchmark::DoNotOptimize(RunReference(rec)); }));
    }
    long rss1 = 0, rss10 = 0;
    for (int i = 1; i <= 10; ++i) {
        RunRace(level);
        if (i == 1) rss1 = benchsupport::ResidentKb();
        if (i == 10) rss10 = benchsupport::ResidentKb();
    }
    const double steps = static_cast<double>(rec.fixedSteps);
    std::printf(
        "\ndino level %d: %.1f s of racing, %llu fixed steps, %zu static colliders, %zu pieces "
        "of broken obstacles; the scene has %zu objects, %zu components\n",
        level, game, static_cast<unsigned long long>(rec.fixedSteps), rec.boxes.size(),
        rec.bodies.size(), rec.objects, rec.components);
    std::printf("headless race    %8.2f ms   %6.0fx real time   (needs >= 300x)\n", race * 1e3,
                game / race);
    std::printf("bare reference   %8.2f ms\n", ref * 1e3);
    std::printf("per fixed step   %8.1f us race, %.1f us reference: %.2fx (needs <= 1.5)\n",
                race / steps * 1e6, ref / steps * 1e6, race / ref);
    std::printf(
        "resident memory  %ld kB after race 1, %ld kB after race 10: %+ld kB (needs < 1024)\n",
        rss1, rss10, rss10 - rss1);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsole(false);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--only=", 7) != 0) continue;
        const std::string side = argv[i] + 7;
        const int level = LongestLevel();
        const Recording& rec = Rec();  // setup stays outside the counted region
        RunRace(level);                // warm caches and one-time loads
        CALLGRIND_START_INSTRUMENTATION;
        if (side == "race")
            RunRace(level);
        else
            RunReference(rec);
        CALLGRIND_STOP_INSTRUMENTATION;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Figures();
    return 0;
}
