#pragma once
// The vehicle race scene's tunables (data/scenes/vehicle_race.json): where the racers start
// and how they look, how quickly the computer racers react, the sun, and the race camera's
// framing. Read by SceneRegistry at start-up; the builder only copies them onto its objects.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class DataReader;
}

struct RaceSceneSettings {
    static constexpr const char* kFile = "scenes/vehicle_race.json";
    static constexpr size_t kMaxOpponents = 3;

    struct Racer {
        engine::Vector3 start{};  // world position of its lane on the start line
        engine::Color tint = engine::Color::white();
        // Computer racers: the range of their delay before switching form, seconds.
        float minDelay = 0.f;
        float maxDelay = 0.f;
    };
    // The race camera (CameraController's fields of the same names, degrees and world units).
    struct Camera {
        float farClipPlane = 1000.f;
        float startDistance = 28.f;
        float startHorizontalAngle = 25.f;
        float startVerticleAngle = -20.f;
        engine::Vector2 distanceChangeMinMax{-15.f, 15.f};
        engine::Vector2 horizontalAnglesMinMax{15.f, 25.f};
        engine::Vector2 speedAnglesMinMax{-32.f, -15.f};
        engine::Vector3 constantOffset{};
        engine::Vector3 newLerpOfset{};
        float newRotation = 0.f;
        float yRotationSpeed = 0.f;  // per second
        float changeFactor = 0.f;    // per second
        engine::Vector2 zMinMax{};
    };

    Racer player;
    std::vector<Racer> opponents;            // at most kMaxOpponents
    std::vector<std::string> opponentNames;  // display names the computer racers draw from
    engine::Vector3 sunRotation{};           // Euler degrees
    Camera camera;

    void Read(engine::DataReader& doc);
};
