#pragma once
// Lighting and atmosphere of the scene being drawn: one sun (a directional light) with a sky and
// ground ambient, distance fog that fades into the horizon, and the sky gradient behind
// everything. Defaults give the bright daylight look of the courses; scene builders may change
// them (a Light component overrides the sun). Reset to the defaults for a fresh process state.
#include "engine/core/Math.h"

namespace engine {

struct Environment {
    Vector3 sunDirection = Vector3{-0.35f, -0.85f, 0.4f}.normalized();  // the way light travels
    Color sunColor = Color::Hex(0xFFF4E0);
    float sunIntensity = 0.85f;
    Color ambientSky = Color::Hex(0xB9D7F2);     // light from above
    Color ambientGround = Color::Hex(0x8C8A7A);  // light bounced from below
    float ambientIntensity = 0.55f;

    bool fog = true;
    Color fogColor = Color::Hex(0xCFE8F7);
    float fogStartDistance = 60.f;
    float fogEndDistance = 260.f;

    Color skyTop = Color::Hex(0x4D9BE6);
    Color skyHorizon = Color::Hex(0xCFE8F7);
    Color skyBottom = Color::Hex(0xA9CBE0);  // below the horizon
};

class RenderSettings {
public:
    static Environment& environment();
    static void Reset();
};

}  // namespace engine
