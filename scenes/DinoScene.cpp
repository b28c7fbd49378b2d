#include "scenes/DinoScene.h"

#include "engine/platform/LaunchOptions.h"
#include "scenes/SceneBuild.h"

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
    // The racers, the level manager and the bot exist (and have woken); an interface publishes
    // itself here and hands the bot its button taps before the first frame starts anything.
    build.RunExtensions(refs);
    return refs;
}
