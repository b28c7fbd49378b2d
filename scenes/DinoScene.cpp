#include "scenes/DinoScene.h"

#include "dino_race/DinoContent.h"
#include "dino_race/DinoWorld.h"
#include "dino_race/MainController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/BlobShadow.h"
#include "scenes/SceneBuild.h"
#include "vehicle_race/RaceVisuals.h"

DinoRaceOptions DinoRaceOptionsFromLaunch(const engine::LaunchOptions& launch) {
    DinoRaceOptions o;
    o.autoplay = launch.autoplay;
    o.quitWhenDone = launch.autoplay && launch.headless && !launch.frames && !launch.seconds;
    return o;
}

void BuildDinoScene(SceneBuild& build) {
    BuildDinoSceneWith(build, DinoRaceOptionsFromLaunch(build.launch()));
}

DinoRaceRefs BuildDinoSceneWith(SceneBuild& build, const DinoRaceOptions& options) {
    DinoRaceRefs refs = BuildDinoRace(build.scene(), options);
    // A drawn race sets each dino on the ground with a soft shadow and the course in its
    // world; nothing headless (tools and benchmarks run it without the program's switch for
    // the looks, so their launch decides too).
    const engine::LaunchOptions& launch = build.launch();
    refs.drawn = RaceVisualsWanted() && (!launch.headless || !launch.screenshot.empty());
    if (refs.drawn) {
        for (MainController* racer : refs.racers) {
            if (!racer) continue;
            auto* shadow = racer->gameObject()->AddComponent<engine::BlobShadow>();
            shadow->radius = 1.1f;
            shadow->opacity = 0.4f;
        }
        engine::AwakeBatch batch;
        auto* world =
            engine::GameObject::CreateIn(build.scene(), "DinoWorld")->AddComponent<DinoWorld>();
        world->table = options.content ? &options.content->world : nullptr;
    }
    // The racers, the level manager and the bot exist (and have woken); an interface publishes
    // itself here and hands the bot its button taps before the first frame starts anything.
    build.RunExtensions(refs);
    return refs;
}
