// The dino race's sound service and the coin flight of its win panel.
#include <algorithm>

#include "dino_race/Breakable.h"
#include "dino_race/CurrencyCollector.h"
#include "dino_race/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "tests/dino_race/DinoFixture.h"

using namespace dinotest;

namespace {

// Tests the sound service through its static calls and the coin collector through its callbacks.
// The service lives on when a scene is loaded again, so sounds can carry over from one race to the
// next and a test that needs silence has to stop them itself. Both parts run in simulated time,
// where clips advance and coins fly only while frames are stepped. The coin tests need no race and
// build a small hierarchy of their own.
class DinoSound : public DinoTest {
protected:
    void SetUp() override { ASSERT_TRUE(loaded) << loadProblems; }
};

TEST_F(DinoSound, TheFirstServiceOutlivesSceneLoads) {
    Race({DinoType::Struthiomimus}, {});
    SoundManager* first = SoundManager::Instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(SoundManager::GetInstance());
    EXPECT_TRUE(first->musicAudioSource->loop());
    // Music is started before the reload, so the checks after it show that the same service is
    // kept and is still playing.
    SoundManager::PlayBG(SoundType::BgMeta, 0.4f);
    ASSERT_TRUE(first->musicAudioSource->isPlaying());
    Race({DinoType::Struthiomimus}, {});  // the scene again: its new copy removes itself
    Frames(1);
    EXPECT_EQ(SoundManager::Instance, first);
    EXPECT_TRUE(first->musicAudioSource->isPlaying());
    EXPECT_NE(refs.sound, first) << "the reloaded scene built a copy of its own";
    EXPECT_NEAR(first->musicVolume(), 0.5f, 1e-6f);
    SoundManager::EnableMusic(false);
    // Switching music off sets the source's volume to 0; switching it on again brings back the 0.5
    // held in musicVolume.
    EXPECT_EQ(first->musicAudioSource->volume(), 0.f);
    SoundManager::EnableMusic(true);
    EXPECT_NEAR(first->musicAudioSource->volume(), 0.5f, 1e-6f);
}

TEST_F(DinoSound, PlayingRules) {
    Race({DinoType::Struthiomimus}, {});
    SoundManager* sm = SoundManager::Instance;
    engine::AudioSource* win = sm->GetAudioSource(SoundType::WinSound);
    ASSERT_NE(win, nullptr);
    // Checked first because a missing clip would otherwise show up only as a sound that doesn't
    // play.
    ASSERT_NE(sm->GetClip(SoundType::WinSound), nullptr) << "data/audio/win.wav";
    SoundManager::PlaySound(SoundType::WinSound);
    ASSERT_TRUE(win->isPlaying());
    Seconds(0.2);
    const float at = win->time();
    SoundManager::PlaySound(SoundType::WinSound);  // already playing: not restarted
    // A restart would put the clip's time back to 0. It must be no lower than before and above 0.1
    // after 0.2 s of playing.
    EXPECT_GE(win->time(), at);
    EXPECT_GT(win->time(), 0.1f);

    // A type missing from the table does nothing.
    sm->soundDatas.erase(
        std::remove_if(sm->soundDatas.begin(), sm->soundDatas.end(),
                       [](const SoundData& d) { return d.soundType == SoundType::TapSound; }),
        sm->soundDatas.end());
    EXPECT_EQ(sm->GetAudioSource(SoundType::TapSound), nullptr);
    SoundManager::PlaySound(SoundType::TapSound);
    SoundManager::PlayOnShot(SoundType::TapSound, 0.3f);
    // This must come before the first one-shot that succeeds, since after that the shared source
    // would be playing anyway.
    EXPECT_FALSE(sm->OneShotSound->isPlaying());

    // A one-shot plays at the volume it was asked with.
    SoundManager::PlayOnShot(SoundType::CashCollection, 0.3f);
    EXPECT_TRUE(sm->OneShotSound->isPlaying());
    EXPECT_FLOAT_EQ(sm->OneShotSound->volume(), 0.3f);

    SoundManager::PlayCounting(0.6f);
    EXPECT_TRUE(sm->CoundingSound->isPlaying());
    // Counting repeats on a source of its own until StopCounting, so its length needn't be known
    // when it starts.
    EXPECT_TRUE(sm->CoundingSound->loop());
    EXPECT_EQ(sm->CoundingSound->clip(), sm->GetClip(SoundType::counting));
    SoundManager::StopCounting();
    EXPECT_FALSE(sm->CoundingSound->isPlaying());
}

// A rock breaking is heard as rock, a stack of logs as timber, when it gives way.
TEST_F(DinoSound, ObstaclesSoundTheirOwnBreak) {
    // Each row names the segment, the sound its obstacle must make and the other one that must
    // stay quiet, so mixing up the two is caught both ways.
    const struct {
        PlatformType segment;
        SoundType heard, silent;
    } cases[] = {{PlatformType::Rock, SoundType::RockBreak, SoundType::TimberBreak},
                 {PlatformType::Timber, SoundType::TimberBreak, SoundType::RockBreak}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.segment));
        Race({DinoType::Styracosaurus}, {c.segment}, 1);
        SoundManager* sm = SoundManager::Instance;
        Breakable* obstacle =
            engine::GameObject::FindWithTag("Level")->GetComponentInChildren<Breakable>();
        ASSERT_NE(obstacle, nullptr);
        ASSERT_NE(sm->GetClip(c.heard), nullptr);
        // The service outlives the scene: the last case's break may still ring.
        sm->GetAudioSource(c.heard)->Stop();
        sm->GetAudioSource(c.silent)->Stop();
        // No breaker is passed; the obstacle still gives way after its 0.2 s delay, and the wait
        // of 0.3 s below takes the test past it.
        obstacle->Break(10.f, 2.5f, 0.2f, nullptr, true);
        EXPECT_FALSE(sm->GetAudioSource(c.heard)->isPlaying()) << "not before it gives way";
        Seconds(0.3);
        ASSERT_TRUE(obstacle->broken);
        EXPECT_TRUE(sm->GetAudioSource(c.heard)->isPlaying());
        EXPECT_FALSE(sm->GetAudioSource(c.silent)->isPlaying());
    }
}

TEST(DinoSoundless, StaticCallsWithoutAServiceDoNothing) {
    testsupport::TestEngine te;
    // With a bare engine and no race built there is no service yet, which is the state the calls
    // below are about.
    ASSERT_FALSE(SoundManager::GetInstance());
    SoundManager::PlaySound(SoundType::WinSound);
    SoundManager::PlayOnShot(SoundType::TapSound, 1.f);
    SoundManager::PlayBG(SoundType::BgMeta, 1.f);
    SoundManager::StopBG();
    SoundManager::PlayCounting(1.f);
    SoundManager::StopCounting();
    SoundManager::EnableMusic(true);
    // The calls must not create a service on demand either.
    EXPECT_FALSE(SoundManager::GetInstance());
}

// Sets up a collector with its pool, start and end points, and records what its callbacks report.
class DinoCoins : public testing::Test {
protected:
    DinoCoins() {
        engine::GameObject* go = engine::GameObject::Create("Collector");
        pool = engine::GameObject::Create("Pool", go->transform());
        start = engine::GameObject::Create("Start", go->transform())
                    ->AddComponent<engine::RectTransform>();
        end = engine::GameObject::Create("End", go->transform())
                  ->AddComponent<engine::RectTransform>();
        start->SetAnchoredPosition({0.f, -300.f});
        end->SetAnchoredPosition({-400.f, 800.f});
        collector = go->AddComponent<CurrencyCollector>();
        collector->poolContainer = pool;
        collector->startingPoint = start;
        collector->endingPoint = end;
        // Coins are numbered in the order they are made, so a test can tell from the names which
        // ones were removed.
        collector->currencyPfb = [this](engine::Transform* parent) {
            engine::GameObject* coin =
                engine::GameObject::Create("Coin" + std::to_string(made++), parent);
            coin->AddComponent<engine::RectTransform>();
            return coin;
        };
        // Keeps the arguments in the order they arrive, which lets the test check the sequence as
        // well as the number of coins.
        collector->onOneCurrencyMoved.push_back([this](int before) { arrivals.push_back(before); });
        collector->onMovementComplete.push_back([this] { ++completions; });
    }
    // As a member it is built before the constructor's body runs, so the engine exists by the time
    // the first object is created.
    testsupport::TestEngine te;
    engine::GameObject* pool = nullptr;
    engine::RectTransform *start = nullptr, *end = nullptr;
    CurrencyCollector* collector = nullptr;
    int made = 0, completions = 0;
    std::vector<int> arrivals;
};

TEST_F(DinoCoins, PoolFliesToTheCounterOnceAtATime) {
    // The collector fills its pool of 20 during this first frame, after the fields set in the
    // constructor are in place.
    te.Frames(1);
    EXPECT_EQ(CurrencyCollector::instance, collector);
    ASSERT_EQ(pool->transform()->childCount(), 20);
    ASSERT_EQ(collector->currencyUnits().size(), 20u);
    for (const CurrencyUnit& u : collector->currencyUnits()) {
        EXPECT_FALSE(u.rt->gameObject()->activeSelf());
        // Each coin's point1 must lie within 530 of the middle in x and from -280 to 450 in y.
        EXPECT_GE(u.point1.x, -530.f);
        EXPECT_LE(u.point1.x, 530.f);
        EXPECT_GE(u.point1.y, -280.f);
        EXPECT_LE(u.point1.y, 450.f);
    }

    collector->Collect(10);  // shrinks the pool: the first ten go
    ASSERT_EQ(collector->currencyUnits().size(), 10u);
    // Coin0 to Coin9 were dropped from the front of the list, so Coin10 now leads it.
    EXPECT_EQ(collector->currencyUnits().front().rt->gameObject()->name, "Coin10");
    EXPECT_TRUE(collector->moving());
    EXPECT_TRUE(collector->currencyUnits().front().rt->gameObject()->activeSelf());
    // Neither call may change the flight: the pool stays at ten below and completion is reported
    // once.
    collector->Collect();  // during a flight: ignored
    collector->Collect(20);
    te.Frames(1);
    // The list shrinks at once, but the objects are counted only after a frame has passed.
    EXPECT_EQ(pool->transform()->childCount(), 10);

    te.Seconds(2.5);
    EXPECT_FALSE(collector->moving());
    EXPECT_EQ(completions, 1);
    // The callback gets the number of coins that arrived before this one, so ten coins report 0 to
    // 9 in order.
    std::vector<int> expected(10);
    for (int i = 0; i < 10; ++i) expected[i] = i;
    EXPECT_EQ(arrivals, expected);
    for (const CurrencyUnit& u : collector->currencyUnits()) {
        EXPECT_FALSE(u.rt->gameObject()->activeSelf());
        // Coins are hidden on arrival but stay where they landed, at the end point's (-400, 800).
        EXPECT_NEAR(u.rt->anchoredPosition().x, -400.f, 1e-3f);
        EXPECT_NEAR(u.rt->anchoredPosition().y, 800.f, 1e-3f);
    }
}

}  // namespace
