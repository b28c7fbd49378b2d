// Particle timelines: bursts, rates, one-shot and looping cycles, Stop, and independence from the
// game's random numbers.
#include <gtest/gtest.h>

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

}  // namespace
