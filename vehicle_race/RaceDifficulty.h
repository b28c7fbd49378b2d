#pragma once
// How quickly the computer racers react, by the player's win count ("Level"): bands of wins,
// each scaling the reaction delay range every opponent is authored with
// (data/scenes/vehicle_race.json). Later bands scale it down, so the opponents switch forms
// sooner as the player wins more races, and the level table's repeat is harder than the first
// time round (data/difficulty.json).
#include <string>
#include <vector>

namespace engine {
class DataErrors;
}

struct RaceDifficulty {
    struct Band {
        int fromLevel = 0;          // the first win count of the band
        float reactionScale = 1.f;  // factor on minDelay and maxDelay
    };
    std::vector<Band> bands;  // by fromLevel, ascending; the first from 0

    // The band a win count falls in; 1 with no bands (or a negative count).
    float ReactionScaleFor(int level) const;

    // Reads data/difficulty.json; every problem to `errors` with file and pointer.
    static bool Load(const std::string& path, RaceDifficulty& out, engine::DataErrors& errors);

    // The program's table (engine::ContentSet::Process()), or null when it is not loaded.
    static const RaceDifficulty* Current();
};
