// The cash counter, the pooled coin fountain and the bobbing props.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Tweens.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "meta/AutoMove.h"
#include "meta/CoinsGenerator.h"
#include "meta/MoveCoins.h"
#include "meta/UIUpdate.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using metatest::MetaTest;

class CoinsTest : public MetaTest {
protected:
    // The target and pool size are set before any step runs, so the delayed warm-up sees them.
    // With a pool of 0, coins are made on demand.
    CoinsGenerator* Fountain(int pool) {
        GameObject* target = GameObject::Create("Target");
        target->transform()->SetPosition({0.f, 3.f, -4.f});
        GameObject* go = GameObject::Create("Fountain");
        auto* g = go->AddComponent<CoinsGenerator>();
        g->endingPosition = target->transform();
        g->totalNumOfCoins = pool;
        return g;
    }
};

TEST_F(CoinsTest, TheCounterShowsAndStoresTheBalance) {
    UIUpdate* c = Counter();  // fresh install
    EXPECT_EQ(c->Text->text, "100");
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash", -1), 100);
    UIUpdate::AddCoins(-30);
    EXPECT_EQ(c->Text->text, "70");
    EXPECT_EQ(PlayerPrefs::GetInt("UserCash"), 70);
}

// Three coins come from the warmed-up pool and the last two requests find it empty, which brings
// the total created to 5. After landing, the starting 100 plus 5 * 20 makes 200.
TEST_F(CoinsTest, FiveCoinsFromAPoolOfThreeMakeTwoMoreAndPayTwentyEach) {
    Counter();
    CoinsGenerator* g = Fountain(3);
    Steps(55);  // the warm-up, 1 s after start
    EXPECT_EQ(g->created(), 3);
    EXPECT_EQ(g->Pollinglist.size(), 3u);
    for (const auto& c : g->Pollinglist) EXPECT_FALSE(c->gameObject()->activeSelf());

    for (int i = 0; i < 5; ++i) g->GenerateCoins();
    EXPECT_EQ(g->created(), 5);
    EXPECT_TRUE(g->Pollinglist.empty());
    // Slightly longer than a flight, so the coins have landed, paid and gone back to the pool.
    Steps(60);  // flights of 1 s
    EXPECT_EQ(g->Pollinglist.size(), 5u);
    EXPECT_EQ(g->created(), 5);
    EXPECT_EQ(UIUpdate::TotalCoins(), 200);
    for (const auto& c : g->Pollinglist) {
        EXPECT_FALSE(c->gameObject()->activeSelf());
        EXPECT_NEAR(c->transform()->position().z, -4.f, 1e-4f);  // landed on the target
    }
    // Reused, not created again.
    g->GenerateCoins();
    EXPECT_EQ(g->created(), 5);
}

// There is no counter here, so the totals show that payment does not depend on one. The first coin
// lifts the starting 100 to 120.
TEST_F(CoinsTest, ACoinInFlightLandsAndPaysWhateverStopsTheTweens) {
    CoinsGenerator* g = Fountain(0);
    Steps(1);
    g->GenerateCoins();
    Steps(10);
    engine::Tweens::KillAll();  // as a boost start does
    Steps(60);
    EXPECT_EQ(UIUpdate::TotalCoins(), 120);
    EXPECT_EQ(g->Pollinglist.size(), 1u);

    // Switched off in flight (its fountain hidden): paid and pooled at once.
    g->GenerateCoins();
    Steps(5);
    // No step follows before the checks, so payment and return must happen during the deactivation
    // itself: 120 + 20 = 140. The pool holds one coin because the second flight reused the first
    // one.
    g->gameObject()->SetActive(false);
    EXPECT_EQ(UIUpdate::TotalCoins(), 140);
    EXPECT_EQ(g->Pollinglist.size(), 1u);
}

// A coin listed twice could be handed out for two flights at once, so a repeated return must leave
// the pool unchanged.
TEST_F(CoinsTest, ReturningACoinTwiceKeepsOneEntry) {
    CoinsGenerator* g = Fountain(0);
    Steps(1);
    MoveCoins* coin = g->TakeFromPool();
    g->ReturnToPool(coin);
    g->ReturnToPool(coin);
    EXPECT_EQ(g->Pollinglist.size(), 1u);
}

TEST_F(CoinsTest, AutoMoveFollowsTheFrameCount) {
    GameObject* go = GameObject::Create("Balloon");
    go->transform()->SetPosition({1.f, 2.f, 3.f});
    auto* m = go->AddComponent<AutoMove>();
    m->m_AmplitudeX = 0.f;
    m->m_AmplitudeZ = 1.f;
    m->m_VelocityZ = 0.5f;
    Steps(3);
    // After three frames the z offset is 1 * sin(0.5 * 3), or sin(1.5). The y offset comes from
    // settings left at their defaults, and x stays put because its amplitude is 0.
    const engine::Vector3 p = go->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 1.f);
    EXPECT_NEAR(p.y, 2.f + 3.f * std::sin(0.24f), 1e-5f);
    EXPECT_NEAR(p.z, 3.f + std::sin(1.5f), 1e-5f);
}

}  // namespace
