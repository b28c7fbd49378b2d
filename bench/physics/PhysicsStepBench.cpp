// One fixed step of a race-sized world (a course of 100 static boxes, 4 capsule racers that move
// forward by position every step, 3 ray casts per racer) through the engine, and the same work
// done directly on Bullet: the boxes as static objects that neither pair with each other nor
// get their bounds refreshed, the racers' bounds computed by the step alone, and the rays cast
// either with the engine's algorithm (the broadphase tree, then an exact box test) or with
// Bullet's general ray test. Prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeGeometry.h"

namespace {

constexpr int kBoxes = 100;
constexpr int kRacers = 4;
constexpr float kStep = 0.2f;        // forward move per step (10 m/s)
constexpr float kCourseEnd = 400.f;  // racers go back to the start here
constexpr int kCourseLayer = 8;
constexpr float kForwardRay = 12.f;

// The course: 5 m long platforms end to end along +Z, every seventh one a low step up.
struct BoxSpec {
    float x, y, z, sx, sy, sz;
};
std::vector<BoxSpec> Course() {
    std::vector<BoxSpec> v;
    for (int i = 0; i < kBoxes; ++i) {
        const bool raised = i % 7 == 3;
        v.push_back({0.f, raised ? -0.35f : -0.5f, 5.f * i, 10.f, raised ? 1.3f : 1.f, 5.f});
    }
    return v;
}
float RacerX(int i) {
    return -3.f + 2.f * i;
}

// ---- through the engine ----------------------------------------------------------------

struct EngineWorld {
    std::unique_ptr<engine::Engine> eng;
    engine::PhysicsWorld* world = nullptr;
    std::vector<engine::Rigidbody*> racers;

    EngineWorld() {
        using namespace engine;
        eng = std::make_unique<Engine>(EngineConfig{});
        Physics::Install(*eng);
        for (const BoxSpec& b : Course()) {
            GameObject* go = GameObject::Create("platform");
            go->layer = kCourseLayer;
            go->tag = "Plateform";
            go->transform()->SetPosition({b.x, b.y, b.z});
            go->AddComponent<BoxCollider>()->SetSize({b.sx, b.sy, b.sz});
        }
        for (int i = 0; i < kRacers; ++i) {
            GameObject* go = GameObject::Create("racer");
            go->transform()->SetPosition({RacerX(i), 1.f, 10.f});
            go->AddComponent<CapsuleCollider>();
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
            racers.push_back(rb);
        }
        world = PhysicsWorld::Of(eng->activeScene());
        for (int i = 0; i < 20; ++i) Step();  // settled on the course
    }

    int Step(bool rays = true) {
        using namespace engine;
        for (Rigidbody* rb : racers) {
            Vector3 p = rb->position();
            p.z += kStep;
            if (p.z > kCourseEnd) p = {p.x, 1.f, 10.f};
            rb->MovePosition(p);
        }
        world->FixedStep(Time::kFixedDeltaTime);
        int hits = 0;
        if (!rays) return hits;
        const uint32_t mask = Physics::LayerBit(kCourseLayer);
        RaycastHit hit;
        for (Rigidbody* rb : racers) {
            const Vector3 p = rb->position();
            hits += Physics::Raycast(p + Vector3(0, 0, 0.6f), {0, 0, 1}, hit, kForwardRay, mask);
            hits += Physics::Raycast(p, {0, -1, 0}, hit, 2.f, mask);
            hits += Physics::Raycast(p + Vector3(0, 0.5f, 0), {0, -1, 0}, hit, 1.6f, mask);
        }
        return hits;
    }
};

// ---- directly on Bullet ----------------------------------------------------------------

enum class Rays { None, Exact, General };

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<engine::physics_detail::ScaledShape> boxes;  // for the exact ray test
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> racers;

    BulletWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        boxes.reserve(kBoxes);
        for (const BoxSpec& b : Course()) {
            engine::physics_detail::ScaledShape box;
            box.halfExtents = btVector3(b.sx, b.sy, b.sz) * 0.5f;
            boxes.push_back(box);
            shapes.push_back(std::make_unique<btBoxShape>(box.halfExtents));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setUserIndex(kCourseLayer);
            o->setUserPointer(&boxes.back());
            o->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(
                o.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics.push_back(std::move(o));
        }
        shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.f));
        for (int i = 0; i < kRacers; ++i) {
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
            info.m_startWorldTransform.setOrigin(btVector3(RacerX(i), 1, 10));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* rb = bodies.back().get();
            rb->setAngularFactor(btVector3(0, 0, 0));
            rb->setSleepingThresholds(0.1f, 0.1f);
            rb->setUserIndex(0);
            world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            racers.push_back(rb);
        }
        for (int i = 0; i < 20; ++i) Step(Rays::None);
        // The boxes have settled into the broadphase's resting tree one by one: a balanced tree
        // for them, as the engine builds.
        broadphase.optimize();
    }

    // The engine's algorithm: the broadphase's candidates, each tested exactly.
    struct ExactRay final : btBroadphaseRayCallback {
        btVector3 origin, dir;
        btScalar maxT = 0;
        bool found = false;
        btScalar best = 0;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (co->getUserIndex() != kCourseLayer) return true;
            const auto* box =
                static_cast<const engine::physics_detail::ScaledShape*>(co->getUserPointer());
            btScalar t;
            btVector3 n;
            if (engine::physics_detail::RayTest(*box, co->getWorldTransform(), origin, dir,
                                                found ? best : maxT, t, n) &&
                (!found || t < best)) {
                best = t;
                found = true;
            }
            return true;
        }
    };

    int Ray(Rays how, const btVector3& from, const btVector3& to) {
        if (how == Rays::General) {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
            world.rayTest(from, to, cb);
            return cb.hasHit() ? 1 : 0;
        }
        ExactRay cb;
        cb.origin = from;
        cb.maxT = (to - from).length();
        cb.dir = (to - from) / cb.maxT;
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = cb.dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / cb.dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
        }
        cb.m_lambda_max = cb.maxT;
        broadphase.rayTest(from, to, cb);
        return cb.found ? 1 : 0;
    }

    int Step(Rays rays) {
        for (btRigidBody* rb : racers) {
            btTransform t = rb->getWorldTransform();
            btVector3 p = t.getOrigin();
            p.setZ(p.z() + kStep);
            if (p.z() > kCourseEnd) p = btVector3(p.x(), 1, 10);
            t.setOrigin(p);
            rb->setWorldTransform(t);
            rb->setInterpolationWorldTransform(t);
            rb->activate(true);
        }
        // The step computes the moved racers' bounds itself.
        world.stepSimulation(engine::Time::kFixedDeltaTime, 0, engine::Time::kFixedDeltaTime);
        int hits = 0;
        if (rays == Rays::None) return hits;
        for (btRigidBody* rb : racers) {
            const btVector3 p = rb->getWorldTransform().getOrigin();
            hits += Ray(rays, p + btVector3(0, 0, 0.6f), p + btVector3(0, 0, 0.6f + kForwardRay));
            hits += Ray(rays, p, p + btVector3(0, -2.f, 0));
            hits += Ray(rays, p + btVector3(0, 0.5f, 0), p + btVector3(0, 0.5f - 1.6f, 0));
        }
        return hits;
    }
};

// Argument: 1 with the 12 ray casts, 0 for the step alone.
void BM_EngineStep(benchmark::State& state) {
    EngineWorld w;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += w.Step(state.range(0) != 0));
    state.counters["hits/step"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineStep)->ArgName("rays")->Arg(1)->Arg(0);

// Argument: 0 the step alone, 1 with the engine's ray algorithm, 2 with Bullet's general rays.
void BM_BulletStep(benchmark::State& state) {
    BulletWorld w;
    const Rays rays = state.range(0) == 0   ? Rays::None
                      : state.range(0) == 1 ? Rays::Exact
                                            : Rays::General;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += w.Step(rays));
    state.counters["hits/step"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BulletStep)->ArgName("rays")->Arg(1)->Arg(2)->Arg(0);

// Keeps the time per step of each benchmark (the median when run with repetitions) to print
// their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perStep;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 &&
                !medians_.count(r.run_name.str()))
                perStep[r.run_name.str()] = r.GetAdjustedCPUTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                medians_.insert(r.run_name.str());
                perStep[r.run_name.str()] = r.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    // Repetitions in random order by default, so a busy moment of a shared machine does not fall
    // on one side only (flags given on the command line come later and win).
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Ratio {
        const char* engine;
        const char* bullet;
        const char* what;
    };
    for (const Ratio& r : {Ratio{"rays:1", "rays:1", "step and 12 rays, same ray algorithm"},
                           Ratio{"rays:1", "rays:2", "step and 12 rays, Bullet's general rays"},
                           Ratio{"rays:0", "rays:0", "step alone"}}) {
        auto e = reporter.perStep.find(std::string("BM_EngineStep/") + r.engine);
        auto b = reporter.perStep.find(std::string("BM_BulletStep/") + r.bullet);
        if (e == reporter.perStep.end() || b == reporter.perStep.end() || b->second <= 0) continue;
        std::printf("engine / bullet time per step (%s): %.2fx%s\n", r.what, e->second / b->second,
                    std::string(r.engine) == "rays:1" && std::string(r.bullet) == "rays:1"
                        ? " (target <= 1.30x)"
                        : "");
    }
    benchmark::Shutdown();
    return 0;
}
