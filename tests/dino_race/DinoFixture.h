#pragma once
// Scene tests of the dino race: a fresh engine with physics and an in-memory preference store,
// the shipped dino tables, and a race built by the same builder the dino scene uses, on a
// level the test writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dino_race/DinoContent.h"
#include "dino_race/DinoRaceBuilder.h"
#include "dino_race/LevelDataSO.h"
#include "dino_race/MainController.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"

namespace dinotest {

class DinoTest : public testing::Test {
public:
    explicit DinoTest(uint32_t seed = 1) : te(seed) {
        engine::Physics::Install(te.engine());
        engine::PlayerPrefs::OpenInMemory();
        engine::DataErrors errors;
        loaded = DinoContent::Load(testsupport::SourceDir() + "/data/dino", content, errors);
        loadProblems = errors.Format();
    }
    ~DinoTest() override { engine::PlayerPrefs::Close(); }

    // A race on one level with these species and segments (Start and End added).
    DinoRaceRefs Race(std::vector<DinoType> dinos, std::vector<PlatformType> segments,
                      int computers = 0, bool autoplay = false) {
        LevelDataSO level;
        level.name = "Test";
        level.dinoTypes = std::move(dinos);
        level.platformTypes = std::move(segments);
        content.levels.levels = {level};
        return RaceWith(content, computers, autoplay);
    }
    // A race on `c`'s first level, in a freshly loaded scene (scene 3, as the game has it).
    DinoRaceRefs RaceWith(const DinoContent& c, int computers = 0, bool autoplay = false) {
        options = {};
        options.content = &c;
        options.computerRacers = computers;
        options.autoplay = autoplay;
        options.testLevel = true;
        if (!engine::SceneManager::IsRegistered(3))
            engine::SceneManager::Register(3, "DinoRace", [this](engine::Scene& scene) {
                refs = BuildDinoRace(scene, options);
            });
        engine::SceneManager::LoadScene(3);
        te.Frames(3);  // switched, course built, racers initialised
        return refs;
    }
    void Frames(int n) { te.Frames(n); }
    void Seconds(double s) { te.Seconds(s); }
    // Runs until `done` or `limit` seconds; false on the limit.
    template <class F>
    bool RunUntil(F done, double limit) {
        for (double t = 0; t < limit; t += testsupport::TestEngine::kFrame) {
            if (done()) return true;
            te.Frames(1);
        }
        return done();
    }
    static float Z(const MainController* r) { return r->transform()->position().z; }
    static float Y(const MainController* r) { return r->transform()->position().y; }

    testsupport::TestEngine te;
    DinoContent content;
    bool loaded = false;
    std::string loadProblems;
    DinoRaceRefs refs;
    DinoRaceOptions options;
};

}  // namespace dinotest
