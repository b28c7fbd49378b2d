#pragma once
// A minimal scene that shows the engine runs: one spinning object whose behaviour logs a
// heartbeat once per second of game time.
namespace engine {
class Scene;
}

void BuildPlaceholderScene(engine::Scene& scene);
