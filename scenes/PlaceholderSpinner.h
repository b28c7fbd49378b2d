#pragma once
// Turns its object about the vertical axis and logs "Placeholder: <n> s" once per second of
// game time, from a coroutine.
#include "engine/core/Behaviour.h"

class PlaceholderSpinner : public engine::MonoBehaviour {
public:
    float degreesPerSecond = 90.f;
    int heartbeats() const { return heartbeats_; }

    void Start() override;
    void Update() override;

private:
    engine::Coroutine Heartbeat();
    int heartbeats_ = 0;
};
