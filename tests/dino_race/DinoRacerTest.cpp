// Scenario tests of one dino racer on real segments: switching and its lock, what the probes
// derive, gravity and levelling, the stopper, death on a landslide, growth.
#include <cmath>

#include "boot/CameraController.h"
#include "dino_race/AnimationController.h"
#include "dino_race/Breakable.h"
#include "dino_race/DataManager.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoUpgrades.h"
#include "dino_race/LevelManager.h"
#include "dino_race/PlatformHandler.h"
#include "dino_race/Styracosaurus_DinoController.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "tests/dino_race/DinoFixture.h"

using namespace dinotest;
using B = Behaviours;
using P = PlatformType;
using D = DinoType;

namespace {

// Runs whole races in simulated time and checks what the racers do. A test builds a course with
// Race or RaceWith, which hands back the player, the racers and the level manager as refs. It then
// starts play through StartGameplay and steps time with Frames, Seconds or RunUntil before it
// reads the racers' fields. Several tests wait between building and starting, because the first
// switch's lock or the computer racers' handler needs that time to run out. Where a test needs
// altered tables it edits a copy of the loaded content.
class DinoRacer : public DinoTest {
protected:
    // A fatal failure in SetUp skips the test body, so no test races on tables that failed to
    // load.
    void SetUp() override { ASSERT_TRUE(loaded) << loadProblems; }
    // The behaviours of every ground piece of a template.
    void SetGround(P kind, Behaviours b) {
        for (PlatformTemplate& t : content.platforms.platformHandlers)
            if (t.platformType == kind)
                for (SegmentPiece& p : t.pieces)
                    if (p.kind == SegmentPiece::Kind::Ground) p.behaviours = b;
    }
    static DinoAnimType Anim(const MainController* r) {
        return r->currentActivatedDinoController->animationController->currentDinoAnimType();
    }
    void Go() { refs.levelManager->StartGameplay(); }
    // World z where a segment of the built course starts.
    float SegmentZ(P kind) const {
        // Segments hang two levels below the manager: level object first, then its pieces. The
        // first match in child order is returned, so for a kind used twice this gives the first
        // one found.
        for (engine::Transform* c : refs.levelManager->transform()->children())
            for (engine::Transform* seg : c->children())
                if (auto* h = seg->gameObject()->GetComponent<PlatformHandler>();
                    h && h->platformType == kind)
                    return seg->position().z;
        // NAN makes the comparisons in the tests fail, so a segment missing from the course can't
        // pass unnoticed.
        return NAN;
    }
};

TEST_F(DinoRacer, SwitchingAndItsLock) {
    DinoUpgrades::SetLevel(D::Styracosaurus, DinoUpgrades::MaxLevel());  // full grown
    Race({D::Struthiomimus, D::Elasmosaurus, D::Styracosaurus}, {});
    MainController* r = refs.player;
    ASSERT_TRUE(r->isInitialized);
    EXPECT_EQ(MainController::playerInstance, r);
    EXPECT_EQ(r->currentDinoType(), D::Struthiomimus);
    // Twelve frames at 60 per second are 0.2 s, twice the 0.1 s lock. Without the wait the
    // switches below would be refused.
    Frames(12);  // past the first switch's lock
    ASSERT_FALSE(r->isTransiting);
    // The first switch may have left the effect running; it is stopped here so that isPlaying
    // below speaks only for the next requests.
    r->conversionParticles->Stop(true, true);

    r->SwitchToDino(D::Struthiomimus);  // the species already active: nothing at all
    EXPECT_FALSE(r->isTransiting);
    EXPECT_FALSE(r->conversionParticles->isPlaying());

    r->SwitchToDino(D::Elasmosaurus);
    EXPECT_EQ(r->currentDinoType(), D::Elasmosaurus);
    EXPECT_TRUE(r->isTransiting);
    EXPECT_TRUE(r->conversionParticles->isPlaying());
    // Exactly one form may be active after a switch; two would show both bodies, none would leave
    // the racer invisible.
    int shown = 0;
    for (DinoController* d : r->_dinoControllers) shown += d->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);

    Frames(3);  // 0.05 s: still locked
    // A request during the lock is dropped. It isn't kept for later either: after the wait
    // isTransiting is false, and the test has to ask again.
    r->SwitchToDino(D::Styracosaurus);
    EXPECT_EQ(r->currentDinoType(), D::Elasmosaurus);
    // Three frames plus four make 7 / 60 = 0.117 s since the accepted switch, just past the lock.
    Frames(4);  // past 0.1 s
    EXPECT_FALSE(r->isTransiting);
    r->SwitchToDino(D::Styracosaurus);
    EXPECT_EQ(r->currentDinoType(), D::Styracosaurus);

    // Body set-up of the new form: mass, constraints (rotation about X locked only for a
    // rotation speed of 0), height and front ray from its grown scale.
    const DinoStats& s = r->currentActivatedDinoController->dinoStats;
    EXPECT_EQ(r->rb->mass(), static_cast<float>(s.mass));
    // The two masks differ by 114 - 98 = 16, the bit that locks rotation about X; the other locks
    // are the same for both kinds of species.
    EXPECT_EQ(static_cast<int>(r->rb->constraints()), s.rotationSpeed == 0.f ? 114 : 98);
    EXPECT_FLOAT_EQ(s.frontRaycastDistance, s.frontRayCastBabyToAdult.y);
    EXPECT_NEAR(r->dinoHeight, 0.8f, 0.01f);  // Styracosaurus: 1.6 high at scale 1
}

TEST_F(DinoRacer, AheadOverridesBelowAndTheLastReadingStays) {
    Race({D::Struthiomimus}, {P::Rock});
    MainController* r = refs.player;
    Go();
    ASSERT_TRUE(RunUntil([&] { return r->_frontObExists; }, 10.0));
    EXPECT_TRUE(r->_bottomObExists);
    // Both probes hit here, yet the result is Rock alone: what lies ahead replaces the ground
    // reading and isn't merged with it. Rules that compare whole sets depend on this.
    EXPECT_EQ(r->CurrentDetectedBehaviours(), B::Rock);  // exactly Rock, not Road|Rock
    EXPECT_GT(r->frontObstacleDist, 0.f);
    // The boulder blocks a species that cannot break it.
    Seconds(2.0);
    EXPECT_LT(Z(r), SegmentZ(P::Rock) + 14.f);

    // High above everything: neither probe hits and the reading stays.
    r->rb->SetPosition({r->transform()->position().x, 60.f, Z(r)});
    // CanRun is static and so shared by all racers. It is cleared to keep the racer from running
    // on while it hangs in the air.
    DinoController::CanRun = false;
    Frames(2);
    EXPECT_FALSE(r->_frontObExists);
    EXPECT_FALSE(r->_bottomObExists);
    // Losing both probes doesn't clear the reading, so a racer in mid-air still acts on the last
    // thing it detected.
    EXPECT_EQ(r->CurrentDetectedBehaviours(), B::Rock);
}

TEST_F(DinoRacer, ExactSetsChooseTheAnimation) {
    // Each row pairs a ground set with the animation it must give. The whole set counts, not
    // single bits: Struthiomimus swims on Water but runs on Road|Water, and Styracosaurus walks on
    // Mud but runs on Mud|Road.
    struct Case {
        Behaviours ground;
        D species;
        DinoAnimType anim;
    } cases[] = {
        {B::Water, D::Elasmosaurus, DinoAnimType::Swim},
        {B::Water, D::Struthiomimus, DinoAnimType::Swim},
        {B::Road | B::Water, D::Struthiomimus, DinoAnimType::Run},  // not swimming water
        {B::Road | B::Water, D::Elasmosaurus, DinoAnimType::Walk},
        {B::Mud, D::Lystrosaurus, DinoAnimType::Roll},
        {B::Mud, D::Styracosaurus, DinoAnimType::Walk},
        {B::Mud | B::Road, D::Styracosaurus, DinoAnimType::Run},
        {B::Road, D::Tupuxuara, DinoAnimType::Fly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.ground) + " " + ToString(c.species));
        // A fresh copy for each case keeps the added speed row and the changed ground from
        // reaching the next case or the fixture's own content.
        DinoContent copy = content;
        // A speed row for the mixed grounds too, so every species moves on them.
        for (DinoData& d : copy.dinoData.dinoDatas)
            d.dinoStats.behaviourBasedControllerStats.push_back(
                {B::Road | B::Water | B::Mud, {8.f, 1.f}});
        // The level lists no segments, so the racer begins on the Start piece; changing that
        // ground alone is enough to decide what it reads.
        for (PlatformTemplate& t : copy.platforms.platformHandlers)
            if (t.platformType == P::Start)
                for (SegmentPiece& p : t.pieces)
                    if (p.kind == SegmentPiece::Kind::Ground) p.behaviours = c.ground;
        LevelDataSO level;
        level.dinoTypes = {c.species};
        copy.levels.levels = {level};
        DinoRaceRefs rr = RaceWith(copy);
        rr.levelManager->StartGameplay();
        Seconds(0.5);
        // The reading is checked before the animation, so a failure tells whether the probe or the
        // choice of animation went wrong.
        EXPECT_EQ(rr.player->CurrentDetectedBehaviours(), c.ground);
        EXPECT_EQ(
            rr.player->currentActivatedDinoController->animationController->currentDinoAnimType(),
            c.anim);
    }
}

TEST_F(DinoRacer, UpwardSlopePullsTwice) {
    Race({D::Struthiomimus}, {});
    MainController* r = refs.player;
    // Lets the first switch's lock pass before the drops are measured.
    Frames(12);
    Go();
    const float g = r->currentActivatedDinoController->dinoStats.gravity;
    // Drops the racer from y 80 for half a second with a given reading and returns its downward
    // speed as a positive number. Position, rotation and velocity are reset first, so both drops
    // start alike and differ only in the reading.
    auto fallSpeedAfter = [&](Behaviours reading) {
        r->rb->SetPosition({r->transform()->position().x, 80.f, Z(r)});
        r->rb->SetRotation(engine::Quaternion::identity());
        r->rb->SetVelocity(engine::Vector3::zero());
        r->_lastDetectedBehaviours = reading;  // nothing in reach up there: it stays
        Seconds(0.5);
        return -r->rb->velocity().y;
    };
    const float plain = fallSpeedAfter(B::Road);
    const float slope = fallSpeedAfter(B::Road | B::UpwardSlope);
    // Speed after half a second is g * 0.5, and a slope reading doubles it. With a gravity of 20
    // that is 10 for Road and 20 for Road|UpwardSlope, the first allowed to be off by 1 and the
    // second by 0.5.
    EXPECT_NEAR(plain, g * 0.5f, g * 0.05f);
    EXPECT_NEAR(slope, 2.f * plain, plain * 0.05f);
}

TEST_F(DinoRacer, RotationSpeedZeroLevelsOutOnASlope) {
    // The two species show both outcomes on the same ramp: Struthiomimus takes its angle,
    // Tupuxuara stays level.
    for (D species : {D::Struthiomimus, D::Tupuxuara}) {
        SCOPED_TRACE(ToString(species));
        DinoRaceRefs rr = Race({species}, {P::UpwardSlop});
        rr.levelManager->StartGameplay();
        MainController* r = rr.player;
        // Halfway up the ramp (it starts at z 24 and climbs 3 over 20).
        for (int i = 0; i < 600 && r->transform()->position().z < 34.f; ++i) Frames(1);
        // Gives the body a third of a second more on the ramp, so the pitch has settled when it is
        // read.
        Frames(20);
        const float pitch = r->transform()->eulerAngles().x;
        // Angles may be reported from 0 to 360, while the checks need a sign. A climb of 3 over 20
        // is atan(3 / 20) = 8.53 degrees; nose up it reads as 351.47, which becomes -8.53 here.
        const float tilt = pitch > 180.f ? pitch - 360.f : pitch;
        if (species == D::Struthiomimus)
            EXPECT_NEAR(tilt, -8.53f, 1.5f);  // follows the ramp
        else
            EXPECT_NEAR(tilt, 0.f, 0.5f);  // levels out whatever the ground
        // At z 34 the ramp is already 10 * 3 / 20 = 1.5 high. The height check makes sure that a
        // level pose was measured on the slope and not on flat ground.
        EXPECT_GT(r->transform()->position().y, 0.5f) << "climbing";
    }
}

TEST_F(DinoRacer, StopperHaltsForGood) {
    Race({D::Struthiomimus}, {});
    MainController* r = refs.player;
    Go();
    // The stopper shows itself by setting speedModifier to 0. The half second after it gives
    // currentSpeed time to reach 0 as well.
    ASSERT_TRUE(RunUntil([&] { return r->speedModifier == 0.f; }, 20.0));
    Seconds(0.5);
    EXPECT_EQ(r->currentSpeed, 0.f);
    const float z = Z(r);
    r->rb->SetPosition({r->transform()->position().x, Y(r), z + 6.f});  // out of the volume
    Seconds(2.0);
    EXPECT_EQ(r->currentSpeed, 0.f);
    // Leaving the stopper's volume must not give the speed back. The racer has two seconds to move
    // off from its new place and may drift by no more than 0.05.
    EXPECT_NEAR(Z(r), z + 6.f, 0.05f);
    EXPECT_TRUE(r->crossedFinish);
    // Finishing places count from 1, so the first racer home gets 1 and not 0.
    EXPECT_EQ(refs.levelManager->lastFinishPosition(), 1);
}

TEST_F(DinoRacer, LandslideKillsThePlayerUnlessAnkylosaurus) {
    Race({D::Struthiomimus, D::Ankylosaurus}, {P::LandSliding1});
    MainController* r = refs.player;
    LevelManager* lm = refs.levelManager;
    Go();
    // RunUntil reports whether the condition came true within the time limit; the assertion ends
    // the test if the racer never dies, since all the timing below is counted from the death.
    ASSERT_TRUE(RunUntil([&] { return r->died; }, 15.0));
    EXPECT_EQ(Anim(r), DinoAnimType::Death);
    // Death and defeat are separate steps: the racer is dead at once, but the level stays in play
    // while the death is shown.
    EXPECT_EQ(lm->currentLevelState, LevelSate::InPlay);
    r->currentActivatedDinoController->Die();  // a second death changes nothing
    // The two waits bracket the delay before the level fails: still in play 1.4 s after the death,
    // failed at 1.55 s.
    Seconds(1.4);
    EXPECT_EQ(lm->currentLevelState, LevelSate::InPlay);
    Seconds(0.15);
    EXPECT_EQ(lm->currentLevelState, LevelSate::Failed);
    // Dead: no switching.
    r->SwitchToDino(D::Ankylosaurus);
    EXPECT_EQ(r->currentDinoType(), D::Struthiomimus);
}

TEST_F(DinoRacer, AnkylosaurusCrossesTheLandslide) {
    // The first species in the list is the one the player starts with, so Ankylosaurus must come
    // first here; nothing in this test switches.
    Race({D::Ankylosaurus, D::Struthiomimus}, {P::LandSliding2});
    MainController* r = refs.player;
    Go();
    // Also ends on a death, so a wrong kill shows up in the next check and not as a timeout.
    ASSERT_TRUE(RunUntil([&] { return r->crossedFinish || r->died; }, 30.0));
    EXPECT_FALSE(r->died);
    EXPECT_EQ(refs.levelManager->currentLevelState, LevelSate::Won);
}

TEST_F(DinoRacer, ComputerRacersOnALandslide) {
    // With Ankylosaurus offered the computer racer takes it; without, it keeps its form and
    // never dies.
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "Ankylosaurus offered" : "no Ankylosaurus");
        // Styracosaurus stands first and is therefore the starting form, the one that must remain
        // when Ankylosaurus isn't offered.
        std::vector<D> offer = {D::Styracosaurus, D::Elasmosaurus};
        if (offered) offer.push_back(D::Ankylosaurus);
        DinoRaceRefs rr = Race(offer, {P::LandSliding2}, 1);
        MainController* ai = rr.racers[1];
        // Forty frames are 0.67 s, past the 0.5 s the handler needs; starting earlier could let
        // the racer reach the slide before it is able to choose.
        Frames(40);  // the handler initialises 0.5 s after start
        rr.levelManager->StartGameplay();
        bool onSlide = false;
        float slideAt = 0.f, elapsed = 0.f;
        D formOnSlide = D::Styracosaurus;
        // Stepped frame by frame, for at most 1200 frames or 20 s, because the form has to be
        // sampled while the racer is on the slide.
        for (int i = 0; i < 60 * 20 && !ai->crossedFinish; ++i) {
            Frames(1);
            elapsed += 1.f / 60.f;
            // The reading must come from the ground, so the bottom probe has to hit too; a slide
            // seen only ahead doesn't start the clock.
            if (!onSlide && ai->_bottomObExists &&
                ai->CurrentDetectedBehaviours() == B::LandSlide) {
                onSlide = true;
                slideAt = elapsed;
            }
            // Overwritten every frame during the first 0.6 s, so the last sample in that window
            // stands. This leaves time to react, and a change of form further along the course
            // doesn't count.
            if (onSlide && elapsed - slideAt < 0.6f) formOnSlide = ai->currentDinoType();
        }
        ASSERT_TRUE(onSlide);
        EXPECT_FALSE(ai->died);
        EXPECT_TRUE(ai->crossedFinish);
        EXPECT_EQ(formOnSlide, offered ? D::Ankylosaurus : D::Styracosaurus);
    }
}

TEST_F(DinoRacer, ComputerRacerPicksTheSpeciesBestAhead) {
    Race({D::Struthiomimus, D::Styracosaurus, D::Elasmosaurus}, {P::Water2, P::Rock}, 1);
    MainController* ai = refs.racers[1];
    // Waits out the computer handler's 0.5 s start-up before play begins.
    Seconds(0.6);
    Go();
    ASSERT_TRUE(RunUntil(
        [&] { return ai->_bottomObExists && ai->CurrentDetectedBehaviours() == B::Water; }, 10.0));
    // The choice isn't made at the moment the water is touched, so the racer gets 1.5 s to change.
    Seconds(1.5);
    EXPECT_EQ(ai->currentDinoType(), D::Elasmosaurus);
    // Facing the boulder it takes the breaker, and once the way is open the runner again.
    bool breaker = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Remembers that the breaker was ever used. The racer changes back before the finish,
            // so looking at the end alone would miss it.
            breaker = breaker || ai->currentDinoType() == D::Styracosaurus;
            return ai->crossedFinish;
        },
        30.0));
    EXPECT_TRUE(breaker);
    EXPECT_EQ(ai->currentDinoType(), D::Struthiomimus);
}

TEST_F(DinoRacer, TwoSpeciesBestAtWaterAreChosenAlike) {
    DinoContent copy = content;
    // Makes Lystrosaurus tie with Elasmosaurus on water, so the computer racer has two equally
    // good species to pick from.
    for (DinoData& d : copy.dinoData.dinoDatas)
        if (d.dinoType == D::Lystrosaurus) d.bestForBehaviour = B::Water | B::Mud;
    LevelDataSO level;
    level.dinoTypes = {D::Struthiomimus, D::Elasmosaurus, D::Lystrosaurus};
    level.platformTypes = {P::Water2};
    copy.levels.levels = {level};
    int elasmo = 0, lystro = 0;
    // Twelve seeds with three computer racers each give 36 choices. Fixed seeds make the counts
    // the same on each run.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Seeded before the race is built, so random draws made while building it are repeatable
        // too.
        engine::Random::InitState(seed);
        RaceWith(copy, 3);
        Seconds(0.6);
        refs.levelManager->StartGameplay();
        // One flag per racer, so each is counted once even if it changes form again. Index 0 is
        // the player, which the loop below skips.
        std::vector<bool> counted(refs.racers.size(), false);
        RunUntil(
            [&] {
                bool all = true;
                for (size_t i = 1; i < refs.racers.size(); ++i) {
                    MainController* ai = refs.racers[i];
                    const D t = ai->currentDinoType();
                    // All start as Struthiomimus, so the first other form is the choice made at
                    // the water; only Elasmosaurus and Lystrosaurus are left to be it.
                    if (!counted[i] && t != D::Struthiomimus) {
                        counted[i] = true;
                        (t == D::Elasmosaurus ? elasmo : lystro) += 1;
                    }
                    all = all && counted[i];
                }
                return all;
            },
            15.0);
    }
    // A racer that never left its first form would make the sum fall short of 12 * 3 = 36.
    EXPECT_EQ(elasmo + lystro, 36);
    // 36 fair coin tosses: fewer than 8 of either side has a chance of about 1 in 10,000.
    EXPECT_GE(elasmo, 8);
    EXPECT_GE(lystro, 8);
}

TEST_F(DinoRacer, NoSpeciesBestAheadKeepsTheForm) {
    Race({D::Struthiomimus, D::Styracosaurus}, {P::Mud2}, 1);
    MainController* ai = refs.racers[1];
    Seconds(0.6);
    Go();
    ASSERT_TRUE(RunUntil([&] { return ai->CurrentDetectedBehaviours() == B::Mud; }, 10.0));
    Seconds(2.0);
    // Still on mud after two seconds: the form stayed because nothing offered is best there, not
    // because the mud was already behind.
    EXPECT_EQ(ai->CurrentDetectedBehaviours(), B::Mud);
    EXPECT_EQ(ai->currentDinoType(), D::Struthiomimus);
}

TEST_F(DinoRacer, BreakableShattersOnceForTheFirstRequest) {
    Race({D::Styracosaurus, D::Struthiomimus}, {P::Rock}, 1);
    Breakable* rock = engine::GameObject::FindWithTag("Level")->GetComponentInChildren<Breakable>();
    ASSERT_NE(rock, nullptr);
    // This reference turns false when the obstacle is destroyed, which the last check relies on.
    // The raw pointer must not be used after that point.
    engine::Ref<Breakable> alive(rock);
    // Both racers own a Styracosaurus form, which gives two separate breakers to compete for one
    // obstacle.
    auto* first = refs.player->GetDinoController(D::Styracosaurus)
                      ->gameObject()
                      ->GetComponent<Styracosaurus_DinoController>();
    auto* second = refs.racers[1]
                       ->GetDinoController(D::Styracosaurus)
                       ->gameObject()
                       ->GetComponent<Styracosaurus_DinoController>();
    // The third argument is the delay in seconds before it shatters. The second request asks for
    // 0.1 s, so had it replaced the first, the obstacle would be broken at the 0.5 s check below.
    rock->Break(10.f, 2.5f, 0.75f, first, true);
    rock->Break(99.f, 0.f, 0.1f, second, false);  // pending: ignored
    EXPECT_EQ(rock->explosionPower(), 10.f);
    EXPECT_EQ(rock->breakingStyro(), first);
    // The colliders go off as soon as the break is requested, ahead of the shattering, so they no
    // longer block a racer during the delay.
    for (engine::Collider* c : rock->collidersToDisable) EXPECT_FALSE(c->enabled());
    // A second breaker meeting it while it breaks runs on by its own rules.
    refs.racers[1]->lastDetectedFrontCollider = rock->GetComponent<engine::Collider>();
    second->InitiateBreak();
    // The obstacle already has its breaker, so the second one doesn't start a break of its own.
    EXPECT_FALSE(second->breakInitiated());

    Seconds(0.5);
    EXPECT_FALSE(rock->broken);
    // The checks at 0.5 s and 0.8 s lie on either side of the 0.75 s delay.
    Seconds(0.3);
    ASSERT_TRUE(rock->broken);
    // Shattering swaps the whole model for the container of loose pieces; exactly one of the two
    // is shown.
    EXPECT_FALSE(rock->singleModel->activeSelf());
    EXPECT_TRUE(rock->piecesContainer->activeSelf());
    engine::Transform* pieces = rock->piecesContainer->transform();
    ASSERT_EQ(pieces->childCount(), 10);
    for (int i = 0; i < pieces->childCount(); ++i) {
        engine::GameObject* piece = pieces->GetChild(i)->gameObject();
        auto* rb = piece->GetComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(piece->layer, 0);
        EXPECT_EQ(rb->mass(), rock->blocksMassAfterBreak);
    }
    // The breaker is released when the obstacle gives way and can start on another one.
    EXPECT_FALSE(first->breakInitiated());
    // It shattered at 0.75 s and 0.8 s have passed, so this reaches about 4.05 s after shattering
    // and the next wait about 5.25 s, on either side of the 5 s removal.
    Seconds(4.0);
    EXPECT_TRUE(alive);
    Seconds(1.2);
    EXPECT_FALSE(alive) << "removed 5 s after it shattered";
}

TEST_F(DinoRacer, GrowthLevelsAndEyes) {
    DinoUpgrades::SetLevel(D::Struthiomimus, DinoUpgrades::MaxLevel());
    Race({D::Struthiomimus}, {});
    AnimationController* a = refs.player->currentActivatedDinoController->animationController;
    const engine::Vector2 s = a->babyToAdultScale;
    Frames(30);                                               // the pop-up is over
    EXPECT_NEAR(a->transform()->localScale().x, s.y, 1e-4f);  // level 10 of 10: adult
    EXPECT_EQ(a->age, 10);
    // With three levels the whole-number division gives 10 / 3 = 3 years of age per level, so even
    // the top level ends at 9 and the form stays just short of adult.
    DataManager::instance->maxDinoLevels = 3;
    a->SetLevel(3);  // (10 / 3) * 3 = 9
    EXPECT_EQ(a->age, 9);
    EXPECT_NEAR(a->transform()->localScale().x, s.x + 0.9f * (s.y - s.x), 1e-4f);
    // The blend shape is the young look and fades with growth as 100 * (1 - growth): 10 at growth
    // 0.9, 100 at growth 0.
    EXPECT_NEAR(a->dinoRenderer->GetBlendShapeWeight(0), 10.f, 1e-3f);
    a->SetGrowth(0.f);
    EXPECT_NEAR(a->dinoRenderer->GetBlendShapeWeight(0), 100.f, 1e-3f);
    EXPECT_NEAR((a->eyeLeft->transform()->localPosition() - a->youngDinoLeftEye->localPosition())
                    .magnitude(),
                0.f, 1e-4f);
    // The eyes move with growth as well: on the young markers at 0, on the old ones at 1.
    a->SetGrowth(1.f);
    EXPECT_NEAR(
        (a->eyeLeft->transform()->localPosition() - a->oldDinoLeftEye->localPosition()).magnitude(),
        0.f, 1e-4f);
}

// The stored upgrade level of a species reaches the player's form of it: the higher the level,
// the larger the form, the longer its front ray and the faster it runs. Computer racers run full
// grown at the plain speed table whatever the player bought.
TEST_F(DinoRacer, UpgradeLevelsGrowAndSpeedUpThePlayersForms) {
    // What one race yields: the form's scale, its front ray length, the level's speed factor and
    // the distance run in the first two seconds.
    struct Run {
        float scale, ray, modifier, distance;
    };
    auto race = [&](int stored) {
        // Written straight to the stored preferences and not through SetLevel, so values outside
        // the valid range can be tried. It has to come before Race, which builds the forms from
        // it.
        engine::PlayerPrefs::SetInt("DinoLevel_Struthiomimus", stored);
        Race({D::Struthiomimus}, {P::LongRoad, P::LongRoad}, 1);
        Frames(30);  // the pop-up is over
        MainController* r = refs.player;
        MainController* computer = refs.racers.at(1);
        const DinoController* f = r->currentActivatedDinoController;
        const DinoController* cf = computer->currentActivatedDinoController;
        EXPECT_NEAR(cf->transform()->localScale().x, cf->dinoStats.babyToAdultScale.y, 1e-4f);
        EXPECT_FLOAT_EQ(cf->dinoStats.frontRaycastDistance,
                        cf->dinoStats.frontRayCastBabyToAdult.y);
        EXPECT_FLOAT_EQ(computer->_levelBasedSpeedModifier, 1.f);
        // Taken before the start, so the distance covers the whole run from standstill.
        const float z0 = Z(r);
        Go();
        Seconds(2.0);
        return Run{f->transform()->localScale().x, f->dinoStats.frontRaycastDistance,
                   r->_levelBasedSpeedModifier, Z(r) - z0};
    };
    const DinoStats stats = content.dinoData.GetDinoData(D::Struthiomimus).dinoStats;
    ASSERT_GT(stats.upgradeSpeedBonusPerLevel, 0.f) << "the shipped data gives upgrades speed";
    const int max = DinoUpgrades::MaxLevel();
    const int levels[] = {1, max / 2, max};
    Run last{};
    for (int level : levels) {
        SCOPED_TRACE(level);
        const Run run = race(level);
        // Growth comes in whole steps of 10 / max per level. With a maximum of 10, level 5 gives
        // (10 / 10) * 5 * 0.1 = 0.5, a form halfway between baby and adult.
        const float growth = static_cast<float>((10 / max) * level) * 0.1f;
        const engine::Vector2 s = stats.babyToAdultScale;
        const engine::Vector2 ray = stats.frontRayCastBabyToAdult;
        EXPECT_NEAR(run.scale, s.x + growth * (s.y - s.x), 1e-4f);
        EXPECT_NEAR(run.ray, ray.x + growth * (ray.y - ray.x), 1e-3f);
        // The bonus counts from level 1, so even the lowest level runs slightly faster than the
        // plain table.
        EXPECT_NEAR(run.modifier, 1.f + stats.upgradeSpeedBonusPerLevel * level, 1e-5f);
        // The first level has nothing to be compared with; last still holds zeros then.
        if (level != levels[0]) {
            EXPECT_GT(run.scale, last.scale);
            EXPECT_GT(run.ray, last.ray);
            EXPECT_GT(run.distance, last.distance + 0.1f) << "an upgraded form runs faster";
        }
        // After the loop this holds the run at the highest level, which the check of a too large
        // stored level uses.
        last = run;
    }

    // A damaged stored level is clamped into 1..max.
    const Run fresh = race(1);
    const Run low = race(-7);
    EXPECT_FLOAT_EQ(low.scale, fresh.scale);
    EXPECT_FLOAT_EQ(low.modifier, fresh.modifier);
    // Level itself returns the clamped value, so other readers of a stored -7 get 1 as well.
    EXPECT_EQ(DinoUpgrades::Level(D::Struthiomimus), 1);
    const Run high = race(max + 40);
    EXPECT_FLOAT_EQ(high.scale, last.scale);
    EXPECT_FLOAT_EQ(high.modifier, last.modifier);
    EXPECT_EQ(DinoUpgrades::Level(D::Struthiomimus), max);
}

TEST_F(DinoRacer, CourseAndCameraFeed) {
    Race({D::Struthiomimus}, {});
    LevelManager* lm = refs.levelManager;
    // No segments: Start, then End where Start ends.
    EXPECT_FLOAT_EQ(SegmentZ(P::Start), 0.f);
    EXPECT_FLOAT_EQ(SegmentZ(P::End), 24.f);
    // The End piece starts at 24 and the course ends at 68, so End is 44 long.
    EXPECT_FLOAT_EQ(lm->levelEndingZPos(), 68.f);
    EXPECT_EQ(lm->DistanceCoveredIn01(-10.f), 0.f);
    EXPECT_EQ(lm->DistanceCoveredIn01(500.f), 1.f);
    // Progress is the share of the 68 units covered: 34 / 68 = 0.5. Places before the start or
    // beyond the end are held at 0 and 1.
    EXPECT_FLOAT_EQ(lm->DistanceCoveredIn01(34.f), 0.5f);
    ASSERT_NE(engine::GameObject::FindWithTag("Level"), nullptr);
    EXPECT_EQ(engine::GameObject::FindWithTag("Level")->name, "Level_[id:0,LevIndexer:0]");

    // The player's speed feeds the camera's blend by 0.03 of the gap each frame.
    CameraController* cam = refs.camera;
    cam->speedLerpValue = 0.f;
    refs.player->currentSpeed = 25.f;  // the top of transitionSpeedMinMax: target 1
    Frames(1);
    EXPECT_NEAR(cam->speedLerpValue, 0.03f, 1e-5f);
    Frames(1);
    // The second step closes 0.03 of what is left: 0.03 + 0.97 * 0.03 = 0.0591. The blend
    // therefore nears its target without jumping to it.
    EXPECT_NEAR(cam->speedLerpValue, 0.03f + 0.97f * 0.03f, 1e-5f);
    EXPECT_FALSE(cam->firstTouch);
    lm->StartGameplay();
    // StartGameplay itself tells the camera and lets the racers run; before it neither the touch
    // flag nor movement may be counted on.
    EXPECT_TRUE(cam->firstTouch);
    EXPECT_TRUE(DinoController::CanRun);
}

}  // namespace
