#pragma once
// Scene 3, the dino race: the whole race of dino_race/ (sound and data services, the race
// camera, the level manager with its course, the player's racer and the computer racers, and
// with --autoplay the bot), then the scene's extensions with the race's DinoRaceRefs, which is
// how the dino interface joins it. No loader, ads or analytics object is part of it; the race
// restarts by reloading this scene. Its tunables are the dino tables (data/dino/scene.json),
// read with the rest of the content set.
#include "dino_race/DinoRaceBuilder.h"

namespace engine {
struct LaunchOptions;
}
class SceneBuild;

// What the command line asks of the dino race: the bot with --autoplay, and a headless
// autoplayed run without a frame or time limit ends after the result.
DinoRaceOptions DinoRaceOptionsFromLaunch(const engine::LaunchOptions& launch);

// The program's dino race: options from the build's launch options.
void BuildDinoScene(SceneBuild& build);
// Tools and tests choose the options; the refs are those the extensions were handed.
DinoRaceRefs BuildDinoSceneWith(SceneBuild& build, const DinoRaceOptions& options);
