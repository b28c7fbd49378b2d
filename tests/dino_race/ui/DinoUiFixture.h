#pragma once
// A headless dino scene with its interface, built as the game builds it: the interface's
// modules started through app::Services (the interface joins through SceneExtensions), scene 3
// registered with a builder that runs BuildDinoRace and hands its refs to the extensions, the
// shipped dino tables with a level the test may write, and a fresh in-memory preference store.
// Controls are tapped through the event system at their place on the screen, as a finger would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dino_race/DinoContent.h"
#include "dino_race/DinoRaceBuilder.h"
#include "dino_race/LevelDataSO.h"
#include "dino_race/ui/DinoInterfaceBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/game/TestGame.h"

namespace engine {
class EventSystem;
}

namespace dinouitest {

class DinoUiTest : public ::testing::Test {
protected:
    DinoUiTest();
    ~DinoUiTest() override;

    // A level with these species (the first is everyone's start) on a short course.
    void UseLevel(std::vector<DinoType> dinos, std::vector<PlatformType> segments = {});
    // Builds scene 3 (or rebuilds it) and runs its first half second (course built, racers set
    // up and in their first form).
    void Load(int computers = 2, bool autoplay = false);

    const DinoInterfaceObjects& ui() const;
    DinoRaceRefs& race() { return refs; }

    // Runs a frame (so layouts and hit areas are up to date) and taps the control's centre.
    bool Tap(const engine::Component* control);
    void Frames(int n) { t.Frames(n); }
    void Seconds(double s) { t.Seconds(s); }
    static bool Shown(const engine::Component* c) {
        return c && c->gameObject()->activeInHierarchy();
    }
    // Taps play and lets the race panel come up.
    void Play();

    testsupport::TestGame t;
    engine::EventSystem* es = nullptr;
    DinoContent content;
    DinoRaceRefs refs;
    DinoRaceOptions options;
    bool drawn = false;  // the race is drawn: the interface adds its effects
    int builds = 0;
};

}  // namespace dinouitest
