/*
 * Turns fed pointer, wheel and key input into handler calls on interface objects. Each pointer id
 * has a record of its press, drag target and hovered object; PointerDown fills it, PointerMove
 * updates hover and drag, and Release, shared by PointerUp and PointerCancel, empties the press
 * part before it calls the release handlers. Targets come from a hit test on the draw list, then a
 * walk up the parents to the first object with a fitting handler. Queued taps and wheel notches
 * wait for PreFrame, and typed text goes to the focused field of the selected object.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

GameObject* ParentOf(const GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

// Inactive or disabled components do not count, so the event goes on to a parent that can take it.
template <class I>
bool CanHandle(const GameObject* go) {
    for (const auto& c : go->components())
        if (!c->isDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// Runs f on every active, enabled component of go implementing I. Components are taken first:
// a handler may add, remove or destroy components.
template <class I, class F>
bool Execute(GameObject* go, F&& f) {
    if (!go || go->isDestroyed()) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components())
        if (!c->isDestroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get()))
            targets.emplace_back(c.get());
    for (auto& r : targets) {
        // Looked up again here, as an earlier handler in this loop may have destroyed or disabled
        // it.
        Component* c = r.get();
        if (c && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c));
    }
    return !targets.empty();
}

template <class I>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = ParentOf(g))
        if (!g->isDestroyed() && CanHandle<I>(g)) return g;
    return nullptr;
}

template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
    const Ref<GameObject> h = GetEventHandler<I>(go);
    if (h) Execute<I>(h.get(), f);
    return h.get();  // null if a handler destroyed it at once
}

bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool RefusePosition(const char* what, int id, Vector2 p) {
    if (Finite(p)) return false;
    Debug::LogWarning(std::string("EventSystem: ") + what + " of pointer " + std::to_string(id) +
                      " ignored: the position is not a number");
    return true;
}

}  // namespace

// Counts the frame of construction as ended, so input fed before the count advances belongs to the
// next frame.
EventSystem::EventSystem() : endedFrame_(Time::frameCount()) {}
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<EventSystem>() : nullptr;
}

EventSystem& EventSystem::Install(Engine& engine) {
    if (auto* es = engine.GetSystem<EventSystem>()) return *es;
    auto es = std::make_unique<EventSystem>();
    EventSystem* raw = es.get();
    engine.AddSystem(std::move(es));
    return *raw;
}

void EventSystem::EndOfFrame() {
    endedFrame_ = Time::frameCount();
}

// Input fed after EndOfFrame is stamped for the next frame, so that frame's queries still see it:
// with frame 10 ended, a press gets 11; before that it gets 10.
int64_t EventSystem::EventFrame() const {
    const int64_t f = Time::frameCount();
    return endedFrame_ >= f ? f + 1 : f;
}

// A snapshot: handlers change this copy, and the pointer's record stays as it is unless a caller
// copies a field back, as PointerDown does with useDragThreshold.
PointerEventData EventSystem::MakeData(int id, const Pointer& p) const {
    PointerEventData d;
    d.pointerId = id;
    d.position = p.position;
    d.delta = p.delta;
    d.pressPosition = p.pressPosition;
    d.pointerCurrentRaycast = p.hit.get();
    d.pointerEnter = p.enter.get();
    d.pointerPress = p.press.get();
    d.pointerDrag = p.drag.get();
    d.dragging = p.dragging;
    d.eligibleForClick = p.eligibleForClick;
    d.useDragThreshold = p.useDragThreshold;
    return d;
}

// ---- hit testing ------------------------------------------------------------------------

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 position) const {
    std::vector<RaycastResult> hits;
    if (!Finite(position)) return hits;
    const auto items = UiDrawList::Build();
    // Later items are drawn on top, so walking backwards puts the topmost hit first, which
    // RaycastTop relies on.
    for (size_t i = items.size(); i-- > 0;) {
        const UiDrawItem& it = items[i];
        if (!it.raycastable || !it.Contains(position)) continue;
        hits.push_back(
            {it.graphic->gameObject(), it.graphic, it.sortingOrder, static_cast<int>(i)});
    }
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 position) const {
    const auto hits = RaycastAll(position);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// ---- hover ------------------------------------------------------------------------------

void EventSystem::UpdateHover(int id, Pointer& p, GameObject* now) {
    GameObject* old = p.enter.get();
    if (old == now) return;
    // Only the parts of the two parent chains that differ get events. Moving from A/B/C to A/D
    // sends exit to C and B, enter to D, and nothing to A.
    std::vector<GameObject*> newChain;
    for (GameObject* g = now; g; g = ParentOf(g)) newChain.push_back(g);
    auto inNew = [&](GameObject* g) {
        return std::find(newChain.begin(), newChain.end(), g) != newChain.end();
    };
    GameObject* common = nullptr;
    std::vector<Ref<GameObject>> exits;
    for (GameObject* g = old; g; g = ParentOf(g)) {
        if (inNew(g)) {
            common = g;
            break;
        }
        exits.emplace_back(g);
    }
    p.enter = now;
    PointerEventData d = MakeData(id, p);
    for (auto& r : exits)
        Execute<IPointerExitHandler>(r.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    std::vector<Ref<GameObject>> enters;
    for (GameObject* g : newChain) {
        if (g == common) break;
        enters.emplace_back(g);
    }
    for (auto& r : enters)
        Execute<IPointerEnterHandler>(r.get(),
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

// ---- feed -------------------------------------------------------------------------------

void EventSystem::PointerDown(int id, Vector2 position) {
    if (RefusePosition("press", id, position)) return;
    NotePrimary(id);
    Pointer& p = pointers_[id];
    // Ended as a cancel, so the old press gets its PointerUp but no click.
    if (p.held) Release(id, p, p.position, true);  // a lost release: end the old press first
    p.held = true;
    p.delta = {};
    p.position = position;
    p.pressPosition = position;
    p.downFrame = EventFrame();
    const Ref<GameObject> hit = RaycastTop(position);
    p.hit = hit;
    UpdateHover(id, p, hit.get());

    GameObject* selectable = GetEventHandler<ISelectHandler>(hit.get());
    // Selection moves before the press is delivered; a hit on nothing selectable passes null and
    // clears it.
    if (selectable != selected_.get()) SetSelectedGameObject(selectable);

    PointerEventData d = MakeData(id, p);
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        hit.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    p.press = pressed;
    // Without a down handler the click handler becomes the press target, so a component that only
    // handles clicks can still be clicked.
    if (!p.press) p.press = GetEventHandler<IPointerClickHandler>(hit.get());
    p.eligibleForClick = true;
    p.dragging = false;
    p.useDragThreshold = true;
    p.drag = GetEventHandler<IDragHandler>(hit.get());
    if (GameObject* drag = p.drag.get()) {
        PointerEventData dd = MakeData(id, p);
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(dd); });
        // Handlers wrote to the copy dd, so their choice has to be carried back to the record.
        p.useDragThreshold = dd.useDragThreshold;
    }
}

void EventSystem::PointerMove(int id, Vector2 position) {
    if (RefusePosition("move", id, position)) return;
    const bool isMouse = id == kMouse;
    auto found = pointers_.find(id);
    if (found == pointers_.end() && !isMouse) return;  // a finger that is not down
    Pointer& p = pointers_[id];
    // The mouse goes on to update hover with no button down; a finger has no hover then.
    if (!p.held && !isMouse) return;
    NotePrimary(id);
    p.delta = position - p.position;
    p.position = position;
    GameObject* hit = RaycastTop(position);
    p.hit = hit;
    UpdateHover(id, p, hit);
    if (!p.held) return;

    GameObject* drag = p.drag.get();
    if (drag && !p.dragging) {
        const float moved = (position - p.pressPosition).magnitude();
        // Measured from the press point, not the last move, so slow movement adds up: with a
        // threshold of 10, three moves of 4 pixels in one direction start the drag at 12.
        if (!p.useDragThreshold || moved >= static_cast<float>(pixelDragThreshold)) {
            p.dragging = true;
            PointerEventData d = MakeData(id, p);
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            // A drag taken by another object than the pressed one cancels the press.
            if (GameObject* press = p.press.get(); press && press != drag) {
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                p.press = nullptr;
                p.eligibleForClick = false;
            }
        }
    }
    // The move that starts a drag can also deliver its first Drag. The target is read again, since
    // a begin handler may have destroyed it.
    if (p.dragging && p.delta.sqrMagnitude() > 0.f) {
        PointerEventData d = MakeData(id, p);
        Execute<IDragHandler>(p.drag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

GameObject* EventSystem::PointerUp(int id, Vector2 position) {
    if (RefusePosition("release", id, position)) return nullptr;
    auto found = pointers_.find(id);
    if (found == pointers_.end() || !found->second.held) return nullptr;
    return Release(id, found->second, position, false);
}

void EventSystem::PointerCancel(int id) {
    auto found = pointers_.find(id);
    if (found == pointers_.end() || !found->second.held) return;
    Release(id, found->second, found->second.position, true);
}

GameObject* EventSystem::Release(int id, Pointer& p, Vector2 position, bool cancel) {
    // A last move first brings hover and drag up to the release point; a cancel skips it.
    if (!cancel && position != p.position) PointerMove(id, position);
    if (!p.held) return nullptr;  // a handler of that move ended the press
    const Ref<GameObject> hit = cancel ? nullptr : RaycastTop(position);
    p.hit = hit;
    // Copied before the fields are cleared, so handlers still see the press, drag and dragging
    // state.
    PointerEventData d = MakeData(id, p);
    // The press is over before any handler runs: a handler may start a new one.
    const Ref<GameObject> press = p.press, drag = p.drag;
    const bool dragging = p.dragging, eligible = p.eligibleForClick;
    p.held = false;
    p.upFrame = EventFrame();
    p.press = nullptr;
    p.drag = nullptr;
    p.dragging = false;
    p.eligibleForClick = false;

    Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    Ref<GameObject> clicked;
    // A click needs the release to resolve to the object that took the press, so sliding off a
    // button before letting go sends no click.
    if (!cancel && eligible && press &&
        press.get() == GetEventHandler<IPointerClickHandler>(hit.get())) {
        clicked = press.get();
        Execute<IPointerClickHandler>(press.get(),
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (dragging) Execute<IEndDragHandler>(drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // A finger leaves the screen; the mouse stays where it is.
    if ((id != kMouse || cancel) && !p.held) UpdateHover(id, p, nullptr);
    // Null when there was no click, or when a handler destroyed the clicked object.
    return clicked.get();
}

// Press and release run in one call, so DownThisFrame, UpThisFrame and HeldThisFrame can all be
// true for the same frame.
GameObject* EventSystem::TapAt(Vector2 position, int pointerId) {
    PointerDown(pointerId, position);
    return PointerUp(pointerId, position);
}

bool EventSystem::TapOn(const Component* target, int pointerId) {
    if (!target || target->isDestroyed() || !target->gameObject()) {
        Debug::LogWarning("EventSystem: TapOn without a target");
        return false;
    }
    GameObject* go = target->gameObject();
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt || !go->activeInHierarchy() || !rt->canvas()) {
        Debug::LogWarning("EventSystem: TapOn '" + go->name + "': not shown on a canvas");
        return false;
    }
    // Resolved before the tap, as its handlers may change the hierarchy. A label inside a button
    // thus counts as hit when the button takes the click.
    const Ref<GameObject> wanted = GetEventHandler<IPointerClickHandler>(go);
    // A real tap at the centre: an unrelated raycast target drawn above takes it, and the result
    // is then false.
    GameObject* clicked = TapAt(rt->screenCenter(), pointerId);
    return clicked && clicked == wanted.get();
}

// The Ref lets the target be destroyed while the tap waits; PreFrame then reports false to landed.
void EventSystem::QueueTapOn(const Component* target, int pointerId,
                             std::function<void(bool)> landed) {
    queuedTaps_.push_back(
        {Ref<Component>(const_cast<Component*>(target)), pointerId, std::move(landed)});
}

void EventSystem::FeedScroll(float notches) {
    // Notches add up until PreFrame; one infinite or NaN value would spoil the sum, so it is
    // dropped.
    if (std::isfinite(notches)) pendingScroll_ += notches;
}

void EventSystem::PreFrame() {
    frameScroll_ = pendingScroll_;
    pendingScroll_ = 0.f;
    // Taken first: a click handler may queue the next tap, which waits for the next frame.
    std::vector<QueuedTap> taps;
    taps.swap(queuedTaps_);
    for (QueuedTap& tap : taps) {
        Component* target = tap.target.get();
        const bool hit = target && TapOn(target, tap.pointerId);
        if (tap.landed) tap.landed(hit);
    }
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Stored before the handlers run, so a nested call from one of them sees the new selection.
    selected_ = go;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // A deselect handler may have selected something else meanwhile.
    if (go && selected_.get() == go)
        Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

// ---- typing -----------------------------------------------------------------------------

namespace {
// Selection alone is not enough: the field must also be focused, or typed input is dropped.
InputField* FocusedField(GameObject* selected) {
    if (!selected) return nullptr;
    auto* f = selected->GetComponent<InputField>();
    return f && f->isFocused() ? f : nullptr;
}
}  // namespace

void EventSystem::FeedText(std::string_view text) {
    if (InputField* f = FocusedField(selected_.get())) f->AppendText(text);
}

bool EventSystem::IsTyping() const {
    return FocusedField(selected_.get()) != nullptr;
}

void EventSystem::KeyDown(Key key) {
    // One bit per key. Presses made while typing are left out, so letters meant for a field do not
    // act as held keys.
    if (!IsTyping()) heldKeys_ |= 1u << static_cast<int>(key);
}

void EventSystem::KeyUp(Key key) {
    // Cleared even while typing, so a key held from before the field got focus does not stay down.
    heldKeys_ &= ~(1u << static_cast<int>(key));
}

void EventSystem::FeedBackspace() {
    if (InputField* f = FocusedField(selected_.get())) f->Backspace();
}

void EventSystem::FeedEnter() {
    if (InputField* f = FocusedField(selected_.get())) f->Submit();
}

// ---- state ------------------------------------------------------------------------------

bool EventSystem::IsPointerOverGameObject(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && RaycastTop(it->second.position) != nullptr;
}

bool EventSystem::IsPointerHeld(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.held;
}

std::vector<int> EventSystem::HeldPointers() const {
    std::vector<int> ids;
    for (const auto& [id, p] : pointers_)
        if (p.held) ids.push_back(id);
    return ids;
}

Vector2 EventSystem::PointerPosition(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? Vector2{} : it->second.position;
}

bool EventSystem::DownThisFrame(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.downFrame == Time::frameCount();
}

bool EventSystem::UpThisFrame(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.upFrame == Time::frameCount();
}

bool EventSystem::HeldThisFrame(int id) const {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return false;
    // A press fed for the next frame is not held yet in this one.
    if (it->second.held) return it->second.downFrame <= Time::frameCount();
    // A press already released still counts as held in the frame it began, so a quick tap is not
    // missed.
    return it->second.downFrame == Time::frameCount();
}

}  // namespace engine
