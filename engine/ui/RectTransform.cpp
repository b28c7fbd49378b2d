/*
 * Works out an element's rect from its parent's rect, keeps the anchored position matched to the
 * Transform's local x/y, and maps between local units and screen pixels. Setters read the parent
 * rect, change their fields and end in Apply, which writes the Transform; those that keep part of
 * the old layout sync with the Transform first. Cached links and rects are checked against a
 * hierarchy stamp and a layout stamp shared by all elements. An object that carries a root Canvas
 * takes the canvas's rect instead, and its Transform is not written here.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::Create(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Create(const std::string& name, RectTransform* parent) {
    return Create(name, parent ? parent->transform() : nullptr);
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

// The parent refreshes itself first and hands down its root_, so the recursion climbs only as far
// as stale links reach. A parent object without a RectTransform ends the chain and leaves root_
// null.
void RectTransform::RefreshLinks() const {
    const uint64_t structure = GameObject::structureStamp();
    if (linksStamp_ == structure) return;
    linksStamp_ = structure;
    parentRt_ = nullptr;
    driving_ = nullptr;
    root_ = nullptr;
    if (!gameObject()) return;
    Canvas* c = gameObject()->GetComponent<Canvas>();
    driving_ = c && c->isRootCanvas() ? c : nullptr;
    if (Transform* p = transform() ? transform()->parent() : nullptr)
        parentRt_ = p->gameObject()->GetComponent<RectTransform>();
    root_ = driving_;
    if (!root_ && parentRt_) {
        parentRt_->RefreshLinks();
        root_ = parentRt_->root_;
    }
}

Canvas* RectTransform::DrivingCanvas() const {
    RefreshLinks();
    return driving_;
}

UiRect RectTransform::ParentRect() const {
    RefreshLinks();
    return parentRt_ ? parentRt_->rect() : UiRect{};
}

UiRect RectTransform::RectInParent(const UiRect& parent) const {
    if (Canvas* c = DrivingCanvas()) return c->canvasRect();
    // With parent width 400, anchors 0 to 1 and sizeDelta.x -20 the width is 380; pivot 0.5 then
    // puts the left edge at -190, as coordinates count from the pivot.
    const Vector2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

UiRect RectTransform::rect() const {
    if (Canvas* c = DrivingCanvas()) return c->canvasRect();
    // DrivingCanvas() has just refreshed the links, so root_ is current. Because the layout stamp
    // is shared, a change to an ancestor invalidates this rect without a walk up to look for it.
    const RectKey key{GameObject::structureStamp(), layoutStamp_,
                      root_ ? root_->canvasRect() : UiRect{}};
    if (rectKey_ == key) return rect_;
    rect_ = RectInParent(ParentRect());
    rectKey_ = key;
    return rect_;
}

Vector2 RectTransform::AnchorReference(const UiRect& parent) const {
    const float fx = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float fy = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {parent.x + parent.width * fx, parent.y + parent.height * fy};
}

// Decides which side wins by comparing with the values stored at the last match. The order of the
// branches matters: if the Transform moved and the parent resized since then, the Transform's
// position is kept and only the anchored position is recomputed.
void RectTransform::SyncWithParent(const UiRect& parentRect) const {
    Transform* t = transform();
    if (!t || DrivingCanvas()) return;
    const Vector2 ref = AnchorReference(parentRect);
    Vector3 lp = t->localPosition();
    if (impose_) {
        impose_ = false;
        synced_ = true;
        lp.x = ref.x + anchoredPosition_.x;
        lp.y = ref.y + anchoredPosition_.y;
        t->SetLocalPosition(lp);
    } else if (!synced_ || lp.x != lastLocal_.x || lp.y != lastLocal_.y) {
        // First use, or the Transform was moved from outside: its position is the truth.
        anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
        synced_ = true;
    } else if (ref.x != lastRef_.x || ref.y != lastRef_.y) {
        // The parent changed size: follow the anchors.
        lp.x = ref.x + anchoredPosition_.x;
        lp.y = ref.y + anchoredPosition_.y;
        t->SetLocalPosition(lp);
    }
    // Stored after the write, so a position set here is not taken for an outside move next time.
    lastLocal_ = lp;
    lastRef_ = ref;
}

// Writes the anchored position without checking for outside moves; a caller that wants to keep
// such a move has to sync before changing its fields.
void RectTransform::Apply(const UiRect& parentRect) {
    Transform* t = transform();
    if (!t || DrivingCanvas()) return;
    const Vector2 ref = AnchorReference(parentRect);
    Vector3 lp = t->localPosition();
    lp.x = ref.x + anchoredPosition_.x;
    lp.y = ref.y + anchoredPosition_.y;
    // Skips the write when x and y already match; z passes through unchanged.
    if (lp.x != t->localPosition().x || lp.y != t->localPosition().y) t->SetLocalPosition(lp);
    lastLocal_ = lp;
    lastRef_ = ref;
    synced_ = true;
    impose_ = false;
}

void RectTransform::SetAuthored(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                Vector2 sizeDelta, const Vector2* anchoredPosition) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    LayoutChanged();
    if (anchoredPosition) {
        anchoredPosition_ = *anchoredPosition;
        // Makes the next SyncWithParent push this position into the Transform instead of deriving
        // it from there.
        impose_ = true;
    }
}

Vector2 RectTransform::anchoredPosition() const {
    SyncWithParent(ParentRect());
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SetAnchors(anchorMin_, v);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    const UiRect p = ParentRect();
    // Has to run while the old anchors are still in place, or an outside move would be measured
    // from the new reference point.
    SyncWithParent(p);
    anchorMin_ = min;
    anchorMax_ = max;
    LayoutChanged();
    Apply(p);
}

void RectTransform::SetPivot(Vector2 v) {
    const UiRect p = ParentRect();
    SyncWithParent(p);
    pivot_ = v;
    LayoutChanged();
    Apply(p);
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    const UiRect p = ParentRect();
    SyncWithParent(p);
    anchoredPosition_ = v;
    // No LayoutChanged() here: rects are relative to the pivot, so moving an element alters no
    // rect.
    Apply(p);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    const UiRect p = ParentRect();
    SyncWithParent(p);
    sizeDelta_ = v;
    LayoutChanged();
    Apply(p);
}

void RectTransform::Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 anchoredPosition, Vector2 sizeDelta) {
    // No sync needed, since every value it could recover is overwritten below.
    const UiRect p = ParentRect();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    LayoutChanged();
    Apply(p);
}

// Anchored x 10, sizeDelta.x 100 and pivot 0.5 give 10 - 50 = -40.
Vector2 RectTransform::offsetMin() const {
    const Vector2 a = anchoredPosition();
    return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 a = anchoredPosition();
    return {a.x + sizeDelta_.x * (1.f - pivot_.x), a.y + sizeDelta_.y * (1.f - pivot_.y)};
}

// Moves the lower-left corner and leaves offsetMax where it was. With pivot 0.5, anchored x 0 and
// sizeDelta.x 100, going from -50 to -30 makes d 20: sizeDelta.x becomes 80 and anchored x 10, so
// the right side stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 d = v - offsetMin();
    const UiRect p = ParentRect();
    sizeDelta_ = sizeDelta_ - d;
    anchoredPosition_ = anchoredPosition_ + Vector2{d.x * (1.f - pivot_.x), d.y * (1.f - pivot_.y)};
    LayoutChanged();
    Apply(p);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    // offsetMax() syncs through anchoredPosition(), so an outside move is absorbed before the
    // fields change.
    const Vector2 d = v - offsetMax();
    const UiRect p = ParentRect();
    sizeDelta_ = sizeDelta_ + d;
    anchoredPosition_ = anchoredPosition_ + Vector2{d.x * pivot_.x, d.y * pivot_.y};
    LayoutChanged();
    Apply(p);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const UiRect p = ParentRect();
    // For a parent 400 wide and anchors spanning half of it, a size of 300 stores sizeDelta.x =
    // 100.
    SyncWithParent(p);
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
    LayoutChanged();
    Apply(p);
}

Canvas* RectTransform::canvas() const {
    Canvas* root = nullptr;
    // Goes on past the first hit, so the topmost Canvas wins over nested ones.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

// Collects the chain upwards, then multiplies matrices downwards from the topmost canvas. Each
// RectTransform is synced with its parent's rect before its matrix is built, so pending anchor
// changes are already in the local position used.
bool RectTransform::LocalToScreen(UiAffine& out) const {
    std::vector<Transform*> chain;
    Canvas* root = nullptr;
    size_t rootIndex = 0;
    for (Transform* t = transform(); t; t = t->parent()) {
        chain.push_back(t);
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) {
            root = c;
            rootIndex = chain.size() - 1;
        }
    }
    if (!root) return false;
    root->ApplyToTransform();
    UiAffine m = root->screenMatrix();
    UiRect parentRect = root->canvasRect();
    // Runs from the child just below the canvas to this element at index 0. When this object holds
    // that canvas the loop is skipped and the canvas matrix is the result.
    for (size_t i = rootIndex; i-- > 0;) {
        Transform* t = chain[i];
        auto* rt = t->gameObject()->GetComponent<RectTransform>();
        // An object without a RectTransform still adds its matrix but hands a default rect to its
        // children.
        UiRect r{};
        if (rt) {
            rt->SyncWithParent(parentRect);
            r = rt->RectInParent(parentRect);
        }
        m = m * UiAffine::TRS(t->localPosition(), t->localRotation(), t->localScale());
        parentRect = r;
    }
    out = m;
    return true;
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    UiAffine m;
    if (!LocalToScreen(m)) return {};
    const UiRect r = rect();
    return {m.Screen(r.min()), m.Screen({r.x, r.y + r.height}), m.Screen(r.max()),
            m.Screen({r.x + r.width, r.y})};
}

UiRect RectTransform::screenRect() const {
    const auto c = GetWorldCorners();
    // All four corners are compared because under rotation any of them can be the extreme one.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::screenCenter() const {
    const auto c = GetWorldCorners();
    return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

Vector2 RectTransform::screenScale() const {
    UiAffine m;
    if (!LocalToScreen(m)) return {};
    // Column lengths, so turning the element in the screen plane does not change the result.
    return {Vector2{m.c0.x, m.c0.y}.magnitude(), Vector2{m.c1.x, m.c1.y}.magnitude()};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    UiAffine m;
    if (!LocalToScreen(m)) return false;
    // Solve screen = t + c0.xy * u + c1.xy * v for the element's plane.
    const float det = m.c0.x * m.c1.y - m.c0.y * m.c1.x;
    // Near zero the element's axes fall onto one line on screen, and no single local point
    // matches.
    if (std::fabs(det) < 1e-9f) return false;
    const float dx = screen.x - m.t.x, dy = screen.y - m.t.y;
    // With c0 = (2, 0) and c1 = (0, 2), a point 10 pixels right of t gives u = 10 * 2 / 4 = 5.
    local = {(dx * m.c1.y - dy * m.c1.x) / det, (m.c0.x * dy - m.c0.y * dx) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

}  // namespace engine
