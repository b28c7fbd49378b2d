#pragma once
// Sits on the race interface's canvas and keeps what the builder made, so that the bot, the
// tests and tools reach the controls from the live UiManager.
#include "engine/core/Component.h"
#include "vehicle_race/ui/RaceInterfaceBuilder.h"

class RaceInterfaceHandle : public engine::Component {
public:
    RaceInterfaceObjects objects;

    // The handle of the live race interface, or nullptr.
    static RaceInterfaceHandle* Current();
};
