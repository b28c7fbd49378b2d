#pragma once
// The dino race's art for the interface: a side view of each species (under the names the
// sprite table of data/dino/sprites.json gives it: icon, progress picture, silhouette, upgrade
// card) and the three trophies of the win panel, drawn in code as signed distances in grey
// levels that the image colour tints.
#include <string>
#include <vector>

class DinoSprites {
public:
    // The trophy of positions 1, 2 and 3.
    static const std::vector<std::string>& Trophies();
    // Registers the art (once per process state; a later call finds it and does nothing).
    // `names`: the species' sprite names by DinoType value, four each (icon, progress,
    // silhouette, card). False when a name was taken by other art.
    static bool Register(const std::vector<std::vector<std::string>>& names);
};
