#pragma once
// The town scene's tunables (data/scenes/town.json): the camera over the walker, the sun and
// the sky, the walker's look, the on-screen joystick, how the town is drawn (TownLook), and the
// autoplay bot's pace. The town's layout and economy are content (data/meta/town.json); these
// are only how the scene shows it.
#include "engine/core/Math.h"
#include "meta/TownLook.h"

namespace engine {
class DataReader;
}

struct TownSceneSettings {
    static constexpr const char* kFile = "scenes/town.json";

    struct Camera {
        engine::Vector3 offset{0, 14, 12};
        engine::Vector3 lookAt{0, 0, -3};
        float follow = 6.f;
        float fieldOfView = 50.f;
        engine::Color sky = engine::Color::Hex(0x8ED6FF);
    };
    struct Walker {
        engine::Color shirt = engine::Color::Hex(0xFF595E);
        engine::Color skin = engine::Color::Hex(0xFFD1A6);
        engine::Color skates = engine::Color::Hex(0xFF006E);
        float drag = 8.f;  // how quickly a push from a wall dies away
    };
    struct Stick {
        engine::Vector2 position{0,
                                 200};  // centre of the ring above the banner's band, canvas units
        float size = 340.f;             // ring diameter
        float deadZone = 0.05f;
    };
    struct Bot {
        float goalSeconds = 25.f;
        float visitSeconds = 120.f;
    };

    Camera camera;
    engine::Vector3 sunRotation{50, -30, 0};
    Walker walker;
    Stick stick;
    TownLook look;  // how the town is drawn
    Bot bot;

    void Read(engine::DataReader& doc);
};
