#pragma once
// The game's icons: controls (play, gear, sound...), rewards (coin, cash, star, trophy...) and a
// side view of every form, drawn in code with signed distances in a grey level that the image
// colour tints. Register() hands them to the engine (engine::SpriteArt) under the names the
// interfaces use; the renderer rasterises each once.
#include <string>
#include <vector>

class GameSprites {
public:
    // Registers every icon. The set goes in whole, once per process state: a later call finds
    // it and does nothing. False when a name was taken by other art.
    static bool Register();
    // The icon names, in drawing-table order.
    static std::vector<std::string> Names();
};
