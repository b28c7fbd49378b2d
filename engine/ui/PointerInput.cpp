/*
 * Polls the current EventSystem for pointer, touch and wheel state, keeping nothing between calls.
 * The button queries share one helper and differ only in the test they hand to it.
 */
#include "engine/ui/PointerInput.h"

#include "engine/ui/EventSystem.h"

namespace engine {
namespace {
// Tries the mouse first and touch id 0 only when that yields false, so either one is enough.
template <class F>
bool Primary(int button, F&& f) {
    EventSystem* es = EventSystem::current();
    if (button != 0 || !es) return false;
    return f(*es, EventSystem::kMouse) || f(*es, 0);
}
}  // namespace

bool PointerInput::GetMouseButton(int button) {
    return Primary(button, [](EventSystem& es, int id) { return es.HeldThisFrame(id); });
}

bool PointerInput::GetMouseButtonDown(int button) {
    return Primary(button, [](EventSystem& es, int id) { return es.DownThisFrame(id); });
}

bool PointerInput::GetMouseButtonUp(int button) {
    return Primary(button, [](EventSystem& es, int id) { return es.UpThisFrame(id); });
}

int PointerInput::touchCount() {
    EventSystem* es = EventSystem::current();
    if (!es) return 0;
    int n = 0;
    // Ids from 0 up count as touches: held ids 0 and 1 give 2.
    for (int id : es->HeldPointers())
        if (id >= 0) ++n;
    return n;
}

float PointerInput::scrollDelta() {
    EventSystem* es = EventSystem::current();
    return es ? es->ScrollThisFrame() : 0.f;
}

Vector2 PointerInput::mousePosition() {
    EventSystem* es = EventSystem::current();
    if (!es) return {};
    return es->PrimaryPosition();
}

}  // namespace engine
