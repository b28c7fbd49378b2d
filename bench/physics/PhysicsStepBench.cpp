// One fixed step of a race-sized world (a course of 100 static boxes, 4 capsule racers that move
// forward by position every step, 3 ray casts per racer) through the engine, and the same work
// done directly on Bullet. Prints the ratio of the two at the end.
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

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> racers;

    BulletWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        for (const BoxSpec& b : Course()) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.sx, b.sy, b.sz) * 0.5f));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_startWorldTransform.setOrigin(btVector3(b.x, b.y, b.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get(), 1 << kCourseLayer, -1);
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
            world.addRigidBody(rb, 1, -1);
            racers.push_back(rb);
        }
        for (int i = 0; i < 20; ++i) Step();
    }

    int Step(bool rays = true) {
        for (btRigidBody* rb : racers) {
            btTransform t = rb->getWorldTransform();
            btVector3 p = t.getOrigin();
            p.setZ(p.z() + kStep);
            if (p.z() > kCourseEnd) p = btVector3(p.x(), 1, 10);
            t.setOrigin(p);
            rb->setWorldTransform(t);
            rb->setInterpolationWorldTransform(t);
            rb->activate(true);
            world.updateSingleAabb(rb);
        }
        world.stepSimulation(engine::Time::kFixedDeltaTime, 0, engine::Time::kFixedDeltaTime);
        int hits = 0;
        if (!rays) return hits;
        auto ray = [&](const btVector3& from, const btVector3& to) {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_collisionFilterMask = 1 << kCourseLayer;
            world.rayTest(from, to, cb);
            return cb.hasHit() ? 1 : 0;
        };
        for (btRigidBody* rb : racers) {
            const btVector3 p = rb->getWorldTransform().getOrigin();
            hits += ray(p + btVector3(0, 0, 0.6f), p + btVector3(0, 0, 0.6f + kForwardRay));
            hits += ray(p, p + btVector3(0, -2.f, 0));
            hits += ray(p + btVector3(0, 0.5f, 0), p + btVector3(0, 0.5f - 1.6f, 0));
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

void BM_BulletStep(benchmark::State& state) {
    BulletWorld w;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += w.Step(state.range(0) != 0));
    state.counters["hits/step"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BulletStep)->ArgName("rays")->Arg(1)->Arg(0);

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* arg : {"rays:1", "rays:0"}) {
        auto e = reporter.perStep.find(std::string("BM_EngineStep/") + arg);
        auto b = reporter.perStep.find(std::string("BM_BulletStep/") + arg);
        if (e == reporter.perStep.end() || b == reporter.perStep.end() || b->second <= 0) continue;
        std::printf("engine / bullet time per step (%s): %.2fx%s\n",
                    std::string(arg) == "rays:1" ? "step and 12 rays" : "step alone",
                    e->second / b->second,
                    std::string(arg) == "rays:1" ? " (target <= 1.30x)" : "");
    }
    benchmark::Shutdown();
    return 0;
}
