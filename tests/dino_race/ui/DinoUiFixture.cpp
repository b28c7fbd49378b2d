/*
 * Runs the dino race scene for the interface tests. The constructor starts the modules and loads
 * the shipped tables, UseLevel may then swap the levels, and Load fills the options, registers the
 * scene builder once and switches to the scene. The builder reads the fixture's members at each
 * build and writes the refs back, so a restart from inside the game also refreshes them. Tapping
 * and reading the interface need a Load first.
 */
#include "tests/dino_race/ui/DinoUiFixture.h"

#include "app/Modules.h"
#include "engine/core/SceneManager.h"
#include "engine/data/DataErrors.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "scenes/SceneBuild.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/TestEngine.h"

namespace dinouitest {
namespace {

app::Wiring InterfaceWiring() {
    using namespace app::modules;
    app::Wiring w;
    w.modules = {PrefsInMemory(), Physics(), Anim(), Audio(), Ui(), DinoUi()};
    return w;
}

}  // namespace

DinoUiTest::DinoUiTest() : t(InterfaceWiring()) {
    engine::Screen::SetResolution(540, 960);
    es = t.engine().GetSystem<engine::EventSystem>();
    engine::DataErrors errors;
    const bool ok = DinoContent::Load(testsupport::SourceDir() + "/data/dino", content, errors);
    // An EXPECT, since the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(ok) << errors.Format();
}

DinoUiTest::~DinoUiTest() = default;

void DinoUiTest::UseLevel(std::vector<DinoType> dinos, std::vector<PlatformType> segments) {
    LevelDataSO level;
    level.name = "Test";
    level.dinoTypes = std::move(dinos);
    level.progressingDino = DinoType::Tupuxuara;
    level.progressionPercentage = {40.f, 40.f};
    level.platformTypes =
        segments.empty() ? std::vector<PlatformType>{PlatformType::ShortRoad} : std::move(segments);
    // Replaces the whole shipped list, leaving this as the one level.
    content.levels.levels = {level};
}

void DinoUiTest::Load(int computers, bool autoplay) {
    // Starts from defaults so nothing carries over from an earlier Load.
    options = {};
    options.content = &content;
    options.computerRacers = computers;
    options.autoplay = autoplay;
    // A second Load keeps the registered builder, which sees the new options through the captured
    // fixture.
    if (!engine::SceneManager::IsRegistered(3)) {
        SceneRegistry scenes(t.services().options());
        scenes.Add(SceneId::DinoRace, [this](SceneBuild& b) {
            refs = BuildDinoRace(b.scene(), options);
            // Must be set before the extensions run, as they receive the refs.
            refs.drawn = drawn;
            ++builds;
            b.RunExtensions(refs);
        });
        ASSERT_TRUE(scenes.ok()) << scenes.problems().Format();
    }
    t.engine().SwitchScene(3);
    t.Frames(3);
    t.Seconds(0.5);  // the racers' first switch is over
    ASSERT_NE(DinoInterfaceBuilder::Current(), nullptr);
}

const DinoInterfaceObjects& DinoUiTest::ui() const {
    return *DinoInterfaceBuilder::Current();
}

bool DinoUiTest::Tap(const engine::Component* control) {
    t.Frames(1);
    return es->TapOn(control);
}

void DinoUiTest::Play() {
    ASSERT_TRUE(Tap(ui().playButton));
    t.Frames(2);
}

}  // namespace dinouitest
