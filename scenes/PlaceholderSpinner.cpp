/*
 * Spins its object by frame time while a coroutine counts seconds.
 */
#include "scenes/PlaceholderSpinner.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void PlaceholderSpinner::Start() {
    StartCoroutine(Heartbeat());
}

void PlaceholderSpinner::Update() {
    transform()->Rotate({0.f, degreesPerSecond * engine::Time::deltaTime(), 0.f});
}

engine::Coroutine PlaceholderSpinner::Heartbeat() {
    while (true) {
        // The wait comes before the count, so the first line logged reads 1 s, not 0.
        co_await engine::WaitForSeconds(1.f);
        ++heartbeats_;
        engine::Debug::Log("Placeholder: " + std::to_string(heartbeats_) + " s");
    }
}
