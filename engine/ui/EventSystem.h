#pragma once
// Pointer input of the interface. The window layer feeds mouse and touch events in screen
// pixels (origin bottom left, y up: flip the window's y); tests and the autoplay bot feed the
// same calls, or TapAt / TapOn. Every event is dispatched at once (handlers run inside the
// call): hit testing goes front to back over the raycast targets of active canvases (see
// UiDrawList), and the topmost target takes the event even when it has no handler, so a
// full-screen image blocks everything behind it.
//
// Pointer ids: kMouse for the left mouse button, 0, 1, ... for touches.
//
// Frame flags (PointerInput): an event fed between two frames, or during the input phase of a
// frame, belongs to that (next) frame; one fed later in a frame belongs to that frame.
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/KeyboardInput.h"

namespace engine {

class Component;
class GameObject;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the graphic's object
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // index in the draw order; higher is in front
};

class EventSystem final : public EngineSystem {
public:
    static constexpr int kMouse = -1;
    static constexpr int kDefaultDragThreshold = 10;  // pixels

    EventSystem();
    ~EventSystem() override;

    // The current engine's event system, or nullptr when none is installed.
    static EventSystem* current();
    // Adds one to the engine unless it has one; returns it.
    static EventSystem& Install(Engine& engine);

    int pixelDragThreshold = kDefaultDragThreshold;

    // ---- feed ------------------------------------------------------------------------------
    // A position that is not a finite number is refused with a warning.
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    // Returns the object whose click handler got the click, or nullptr.
    GameObject* PointerUp(int pointerId, Vector2 position);
    // The press ends without a click (the window lost focus, the touch was cancelled).
    void PointerCancel(int pointerId);

    // Down and up at one point, as a finger tap. Returns the object that was clicked.
    GameObject* TapAt(Vector2 position, int pointerId = 0);
    GameObject* TapAt(float x, float y) { return TapAt({x, y}); }
    // Taps the centre of the target's rect through the same path; true when the click reached
    // the handler the target's object leads to (false when covered, hidden or off-canvas).
    bool TapOn(const Component* target, int pointerId = 0);
    // TapOn at the next input phase, as a finger's tap that comes between two frames: the press
    // belongs to that frame's input (PointerInput), whatever order the components that read it
    // run in. The target is looked up then, so one hidden or destroyed meanwhile is not tapped.
    // `landed` (optional) hears TapOn's answer.
    void QueueTapOn(const Component* target, int pointerId = 0,
                    std::function<void(bool landed)> landed = {});
    // Queued taps not yet delivered.
    bool HasQueuedTaps() const { return !queuedTaps_.empty(); }

    // Typed text for the focused input field (the selected object's InputField).
    void FeedText(std::string_view utf8);
    void FeedBackspace();
    void FeedEnter();
    // Keys held for the game (KeyboardInput). A press while an input field takes the typing is
    // the field's, not the game's; a release always counts. ReleaseKeys when the window loses
    // the keyboard, as the releases will not come.
    void KeyDown(Key key);
    void KeyUp(Key key);
    void ReleaseKeys() { heldKeys_ = 0; }
    // The mouse wheel, in notches (positive away from the user); it counts for the next frame's
    // input (PointerInput::scrollDelta).
    void FeedScroll(float notches);

    // ---- queries ---------------------------------------------------------------------------
    // Raycast targets under a screen point, front to back.
    std::vector<RaycastResult> RaycastAll(Vector2 position) const;
    GameObject* RaycastTop(Vector2 position) const;
    bool IsPointerOverGameObject(int pointerId = kMouse) const;
    bool IsPointerHeld(int pointerId) const;
    // Pointer ids currently held.
    std::vector<int> HeldPointers() const;
    Vector2 PointerPosition(int pointerId) const;
    // Last position of the mouse or the first touch, whichever moved last.
    Vector2 PrimaryPosition() const { return PointerPosition(lastPrimary_); }
    // Held at some point of the current frame / went down / went up in the current frame.
    bool HeldThisFrame(int pointerId) const;
    bool DownThisFrame(int pointerId) const;
    bool UpThisFrame(int pointerId) const;
    bool IsKeyHeld(Key key) const { return (heldKeys_ >> static_cast<int>(key)) & 1u; }
    float ScrollThisFrame() const { return frameScroll_; }
    // An input field has the focus: typed keys are its.
    bool IsTyping() const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);

    void PreFrame() override;
    void EndOfFrame() override;

private:
    struct Pointer {
        bool held = false;
        Vector2 position, pressPosition, delta;
        Ref<GameObject> hit, enter, press, drag;
        bool dragging = false;
        bool eligibleForClick = false;
        bool useDragThreshold = true;
        int64_t downFrame = -1;
        int64_t upFrame = -1;
    };
    int64_t EventFrame() const;
    void NotePrimary(int id) {
        if (id == kMouse || id == 0) lastPrimary_ = id;
    }
    PointerEventData MakeData(int id, const Pointer& p) const;
    void UpdateHover(int id, Pointer& p, GameObject* now);
    GameObject* Release(int id, Pointer& p, Vector2 position, bool cancel);

    struct QueuedTap {
        Ref<Component> target;
        int pointerId = 0;
        std::function<void(bool)> landed;
    };

    std::map<int, Pointer> pointers_;
    std::vector<QueuedTap> queuedTaps_;
    Ref<GameObject> selected_;
    int64_t endedFrame_ = 0;
    int lastPrimary_ = kMouse;
    uint32_t heldKeys_ = 0;  // bit per Key
    float pendingScroll_ = 0.f, frameScroll_ = 0.f;
};

}  // namespace engine
