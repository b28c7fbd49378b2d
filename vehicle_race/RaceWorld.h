#pragma once
// The world under and around the course, in the level's look (RaceWorldLooks): land beside the
// course whose top lies just under each segment's, falling away in terraces where the course
// climbs or drops and ramping beside long slopes; open water where a segment carries water
// (its wide water part is the sea); far hills; props along both sides (each with its own
// shadow disc), a row along each course edge on flat land, props afloat on the water; soft
// shadows under the balls; the sky and light of the look. Built once, the first frame the
// course exists. Decoration only: no collider, no body, nothing the race reads; the race scene
// adds it only when the race is drawn (RaceVisualsWanted).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class LEVELMANAGER;
struct RaceWorldLook;
struct RaceWorldLooks;

class RaceWorld : public engine::MonoBehaviour {
public:
    // A stretch of the course along Z with one ground height: land beside it at `top`, or
    // water (no land; the segment's own water reaches out).
    struct Stretch {
        float z0 = 0, z1 = 0;
        float top = 0;      // land: the course's top there minus the curb; water: its top
        float inner = 7.f;  // |x| where the land starts (the course's edge)
        bool water = false;
        bool slope = false;  // land rising (or falling) from `top` by `rise` over the stretch
        float rise = 0.f;
    };

    static constexpr float kCurb = 0.12f;  // how far the land lies under the course's top

    // The stretches of a built course, in order along Z, from its drawn parts.
    static std::vector<Stretch> Stretches(const LEVELMANAGER& level);

    bool built() const { return built_; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build(const LEVELMANAGER& level, const RaceWorldLooks& table, const RaceWorldLook& look);
    bool built_ = false;
    bool lit_ = false;  // the environment is ours to put back
};
