// Particle timelines: bursts, rates, one-shot and looping cycles, Stop, and independence from the
// game's random numbers; and how each look is drawn over a particle's life.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

ParticleSystem* MakeSystem(bool playOnAwake = false) {
    GameObject* go = GameObject::Create("Fx");
    go->SetActive(false);
    auto* p = go->AddComponent<ParticleSystem>();
    p->playOnAwake = playOnAwake;
    p->rateOverTime = 0;
    p->startLifetimeMin = p->startLifetimeMax = 0.5f;
    go->SetActive(true);
    return p;
}

TEST(ParticleSystemTimeline, OneShotBurstsThenEndsWhenTheLastParticleDies) {
    testsupport::TestEngine t;
    ParticleSystem* p = MakeSystem();
    p->duration = 1.f;
    p->startLifetimeMin = p->startLifetimeMax = 0.45f;
    p->bursts = {{0.8f, 5}, {0.f, 20}};  // any order
    EXPECT_FALSE(p->isPlaying());
    p->Play();
    t.Frames(1);
    EXPECT_EQ(p->particleCount(), 20);
    EXPECT_TRUE(p->isPlaying());
    t.Frames(30);  // 0.52 s: the first burst has died; still playing, waiting for the next
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isPlaying());
    t.Frames(24);  // 0.92 s
    EXPECT_EQ(p->particleCount(), 5);
    t.Frames(6);  // past the cycle: no more emission, the last particles still fly
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());
    t.Frames(30);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isStopped());
    p->Play();  // a finished one-shot plays again
    t.Frames(1);
    EXPECT_EQ(p->particleCount(), 20);
}

TEST(ParticleSystemTimeline, RatesLoopsAndStop) {
    testsupport::TestEngine t;
    ParticleSystem* p = MakeSystem();
    p->looping = true;
    p->duration = 0.25f;
    p->rateOverTime = 40;
    p->startLifetimeMin = p->startLifetimeMax = 10;
    p->bursts = {{0.1f, 3}};
    p->Play();
    t.Frames(60);  // one second: 40 from the rate, 3 from each of 4 cycles
    EXPECT_NEAR(p->particleCount(), 52, 1);
    EXPECT_TRUE(p->isEmitting());
    p->Stop();
    const int flying = p->particleCount();
    t.Frames(10);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), flying);  // stopped emitting; the particles live on
    p->Play();
    p->Stop(true, true);
    EXPECT_EQ(p->particleCount(), 0);

    p->maxParticles = 10;
    p->Play();
    t.Frames(60);
    EXPECT_EQ(p->particleCount(), 10);
}

TEST(ParticleSystemTimeline, PlaysWhenShownAndChildrenFollowThePlay) {
    testsupport::TestEngine t;
    GameObject* root = GameObject::Create("Effect");
    root->SetActive(false);
    auto* parent = root->AddComponent<ParticleSystem>();
    GameObject* childGo = GameObject::Create("Sparks", root->transform());
    auto* child = childGo->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    parent->bursts = {{0, 4}};
    child->bursts = {{0, 6}};
    parent->rateOverTime = child->rateOverTime = 0;
    root->SetActive(true);  // playOnAwake: shown is played
    t.Frames(1);
    EXPECT_EQ(parent->particleCount(), 4);
    EXPECT_EQ(child->particleCount(), 0);
    parent->Stop();
    parent->Play();
    t.Frames(1);
    EXPECT_EQ(child->particleCount(), 6);
    root->SetActive(false);  // hidden effects drop their particles
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_FALSE(parent->isPlaying());
}

TEST(ParticleSystemTimeline, MovesInWorldSpaceAndLeavesTheGameRandomAlone) {
    auto run = [](bool withParticles, std::vector<float>& positions) {
        testsupport::TestEngine t(7);
        if (withParticles) {
            ParticleSystem* p = MakeSystem();
            p->transform()->SetPosition({0, 10, 0});
            p->gravityModifier = 2;
            p->bursts = {{0, 8}};
            p->startLifetimeMin = p->startLifetimeMax = 5;
            p->Play();
            t.Frames(1);
            p->transform()->SetPosition({100, 0, 0});  // the emitter moves; particles do not follow
            t.Frames(30);
            for (const auto& q : p->particles()) {
                positions.push_back(q.position.x);
                EXPECT_LT(q.position.x, 10.f);
                EXPECT_LT(q.velocity.y, 0.f);  // gravity has turned them downward
            }
        }
        return Random::Range(0.f, 1.f);
    };
    std::vector<float> a, b, none;
    const float r1 = run(true, a);
    const float r2 = run(true, b);
    const float r0 = run(false, none);
    EXPECT_EQ(r1, r0);  // particles never draw from the game's random numbers
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(a, b);  // and they are themselves reproducible
    EXPECT_EQ(a.size(), 8u);
}

// A system of the given look whose particles start at its position, flying along its up axis at
// `speed`, without gravity or drag; nothing emitted yet.
ParticleSystem* LookSystem(ParticleSystem::Look look, float speed, Vector3 euler = {}) {
    ParticleSystem* p = MakeSystem();
    p->look = look;
    p->shape = ParticleSystem::Shape::Box;
    p->shapeBoxSize = {0, 0, 0};
    p->startSpeedMin = p->startSpeedMax = speed;
    p->startSizeMin = p->startSizeMax = 0.2f;
    p->startLifetimeMin = p->startLifetimeMax = 1.f;
    p->transform()->SetLocalEulerAngles(euler);
    return p;
}

// Seen by a camera looking along +z.
ParticleSystem::Quad QuadOf(const ParticleSystem* p) {
    std::vector<ParticleSystem::Quad> out;
    p->AppendQuads(out, Vector3::right(), Vector3::up());
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? ParticleSystem::Quad{} : out[0];
}

TEST(ParticleLook, StreaksStretchAlongTheirMotionOnScreen) {
    testsupport::TestEngine t;
    struct Case {
        Vector3 euler;
        float along;  // expected half length, in half widths
    } cases[] = {
        {{0, 0, 0}, 1.f + 0.5f / 0.2f},  // 10 units/s up: 0.5 units in 0.05 s on a 0.2 width
        {{0, 0, 90}, 1.f + 0.5f / 0.2f},  // sideways
        {{90, 0, 0}, 1.f},                // straight at (or away from) the camera: a dot
    };
    for (const Case& c : cases) {
        ParticleSystem* p = LookSystem(ParticleSystem::Look::Streak, 10.f, c.euler);
        p->streakSeconds = 0.05f;
        p->Emit(1);
        const ParticleSystem::Particle& part = p->particles()[0];
        const ParticleSystem::Quad q = QuadOf(p);
        EXPECT_NEAR(q.shape[2], c.along, 1e-3f);
        EXPECT_FLOAT_EQ(q.shape[3], 1.f);
        EXPECT_FLOAT_EQ(q.shape[1], 0.f);  // soft edged
        if (c.along > 1.f) {
            // Pointing along the motion, the head leading and the tail behind.
            const Vector2 dir{std::cos(q.shape[0]), std::sin(q.shape[0])};
            EXPECT_NEAR(dir.x * part.velocity.x + dir.y * part.velocity.y, 10.f, 1e-3f);
            const Vector3 centre{q.posSize[0], q.posSize[1], q.posSize[2]};
            EXPECT_NEAR((part.position - centre).magnitude(), 0.25f, 1e-4f);
            EXPECT_GT(Vector3::Dot(part.position - centre, part.velocity), 0.f);
        }
        p->gameObject()->SetActive(false);
    }
}

TEST(ParticleLook, PuffsSwellInThenGrowQuicklyAndFade) {
    testsupport::TestEngine t;
    ParticleSystem* p = LookSystem(ParticleSystem::Look::Puff, 0.f);
    p->endSizeScale = 3.f;
    p->startColorA = p->startColorB = Color{1, 0, 0, 1};
    p->endTint = {1, 1, 1, 0};
    p->Emit(1);
    const ParticleSystem::Quad born = QuadOf(p);
    EXPECT_LT(born.color[3], 0.01f);  // no pop at birth
    EXPECT_FLOAT_EQ(born.shape[1], 0.f);
    EXPECT_FLOAT_EQ(born.shape[2], 1.f);
    EXPECT_FLOAT_EQ(born.shape[3], 1.f);
    p->Simulate(0.2f);
    const ParticleSystem::Quad early = QuadOf(p);
    EXPECT_NEAR(early.color[3], 0.8f, 1e-3f);  // faded in, a fifth of the way out
    EXPECT_NEAR(early.posSize[3], 0.2f * (1.f + 2.f * 0.36f), 1e-3f);  // over a third grown
    p->Simulate(0.7f);
    const ParticleSystem::Quad late = QuadOf(p);
    EXPECT_NEAR(late.color[3], 0.1f, 1e-3f);
    EXPECT_NEAR(late.posSize[3], 0.2f * (1.f + 2.f * 0.99f), 1e-3f);
}

TEST(ParticleLook, FlakesSpinFlipAndShowBothSides) {
    testsupport::TestEngine t;
    ParticleSystem* p = LookSystem(ParticleSystem::Look::Flake, 0.f);
    p->startColorA = p->startColorB = Color{0, 0, 1, 1};
    p->endTint = Color::white();
    p->startLifetimeMin = p->startLifetimeMax = 10.f;
    p->Emit(1);
    // Three seconds flip it at least half a turn at the slowest spin.
    std::set<float> angles;
    float narrowest = 1.f, widest = 0.f;
    bool front = false, back = false;
    for (int i = 0; i < 180; ++i) {
        const ParticleSystem::Quad q = QuadOf(p);
        EXPECT_FLOAT_EQ(q.shape[1], 1.f);  // hard edged
        angles.insert(q.shape[0]);
        narrowest = std::min(narrowest, q.shape[3]);
        widest = std::max(widest, q.shape[3]);
        if (q.color[0] == 0.f && q.color[2] == 1.f) front = true;
        if (std::fabs(q.color[0] - 0.5f) < 1e-4f && q.color[2] == 1.f) back = true;  // paler
        p->Simulate(1.f / 60.f);
    }
    EXPECT_GT(angles.size(), 170u);
    EXPECT_LT(narrowest, 0.1f);  // edge-on
    EXPECT_GT(widest, 0.59f);    // face-on
    EXPECT_TRUE(front);
    EXPECT_TRUE(back);
}

}  // namespace
