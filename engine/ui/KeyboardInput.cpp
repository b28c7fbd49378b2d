/*
 * Answers held-key queries by asking the current EventSystem on each call, keeping no state of its
 * own.
 */
#include "engine/ui/KeyboardInput.h"

#include "engine/ui/EventSystem.h"

namespace engine {

bool KeyboardInput::GetKey(Key key) {
    EventSystem* es = EventSystem::current();
    return es && es->IsKeyHeld(key);
}

Vector2 KeyboardInput::MovementAxes() {
    EventSystem* es = EventSystem::current();
    if (!es || es->IsTyping()) return {};
    // Each pair collapses to 0 or 1 before subtracting: Left with D gives 1 - 1 = 0, Left with A
    // still -1.
    auto axis = [es](Key minus1, Key minus2, Key plus1, Key plus2) {
        const bool minus = es->IsKeyHeld(minus1) || es->IsKeyHeld(minus2);
        const bool plus = es->IsKeyHeld(plus1) || es->IsKeyHeld(plus2);
        return static_cast<float>(plus) - static_cast<float>(minus);
    };
    return {axis(Key::Left, Key::A, Key::Right, Key::D), axis(Key::Down, Key::S, Key::Up, Key::W)};
}

}  // namespace engine
