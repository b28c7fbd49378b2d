#pragma once
// Layout of an interface element inside its parent's rectangle, in canvas units (reference
// pixels of the root canvas, y up). Anchors are fractions of the parent's rect, the pivot a
// fraction of the element's own rect; anchoredPosition is the pivot's offset from the anchor
// reference point, sizeDelta the size beyond the anchors' span.
//
// The x/y of the Transform's localPosition is kept in step with anchoredPosition both ways:
// moving the Transform (tweens, game code, SetParent keeping the world pose) moves the element,
// and a new parent size (another screen resolution) moves the Transform so that the element
// keeps its anchoring. Scale and rotation are the Transform's own. Under a root canvas the
// Transform's world position is the screen position in pixels.
//
// Screen space: pixels, origin at the bottom-left corner, y up (engine::Screen).
//
// rect() is remembered: it is worked out again only after an anchor, pivot or size of any
// element changed, the hierarchy or a component set changed (GameObject::structureStamp), or
// the root canvas's rect changed (screen size, scaler settings), so reading it (and
// anchoredPosition) every frame costs no walk up the hierarchy.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiAffine.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas;
class Transform;

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;

    // An object with a RectTransform under `parent` (nullptr: a root object).
    static RectTransform* Create(const std::string& name, Transform* parent = nullptr);
    static RectTransform* Create(const std::string& name, RectTransform* parent);
    // The object's RectTransform, added when missing.
    static RectTransform* Ensure(GameObject* go);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    // Anchor and pivot changes keep anchoredPosition and sizeDelta (the rect moves).
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Everything at once, as a scene builder sets an element up.
    void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
             Vector2 sizeDelta);
    // For data loaders: stores the values without touching the Transform (which may not be in
    // place yet); they take effect at the first layout. Without an anchored position the
    // Transform's authored local position is kept.
    void SetAuthored(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                     const Vector2* anchoredPosition);
    // Offsets of the rect's lower-left / upper-right corner from its anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Local rect relative to the pivot, in canvas units.
    UiRect rect() const;
    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right of the rect as
    // the element sees it (rotation and scale applied). All zero when not under a canvas.
    std::array<Vector2, 4> GetWorldCorners() const;
    // Screen-pixel bounds of the corners, and their centre.
    UiRect screenRect() const;
    Vector2 screenCenter() const;
    // Screen pixels per local unit along the element's x and y axes.
    Vector2 screenScale() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A screen point in this rect's local space (relative to the pivot); false when the
    // element is degenerate (zero scale) or not under a canvas.
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
    // Map of local units to screen pixels; false when not under a canvas.
    bool LocalToScreen(UiAffine& out) const;

    // The root canvas above (or on) this object; nullptr when there is none.
    Canvas* canvas() const;

    // Layout passes (UiDrawList) walk from the canvas down and give the parent's rect directly.
    UiRect RectInParent(const UiRect& parentRect) const;
    void SyncWithParent(const UiRect& parentRect) const;

private:
    Vector2 AnchorReference(const UiRect& parentRect) const;
    UiRect ParentRect() const;
    Canvas* DrivingCanvas() const;
    void Apply(const UiRect& parentRect);
    // The parent's RectTransform, this object's driving canvas and the root canvas of its chain
    // of parents, found again after a change of the hierarchy.
    void RefreshLinks() const;
    // Something that any element's rect depends on changed.
    static void LayoutChanged() { ++layoutStamp_; }

    static inline uint64_t layoutStamp_ = 1;
    mutable uint64_t linksStamp_ = 0;  // structure stamp of parentRt_ / driving_
    mutable RectTransform* parentRt_ = nullptr;
    mutable Canvas* driving_ = nullptr;
    mutable Canvas* root_ = nullptr;  // the canvas whose rect the chain of parents starts from
    struct RectKey {
        uint64_t structure = 0, layout = 0;
        UiRect rootRect{};
        bool operator==(const RectKey&) const = default;
    };
    mutable RectKey rectKey_{};
    mutable UiRect rect_{};

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.f, 100.f};
    // The anchored position and the last local position / anchor reference it was matched to.
    mutable Vector2 anchoredPosition_{};
    mutable Vector3 lastLocal_{};
    mutable Vector2 lastRef_{};
    mutable bool synced_ = false;
    mutable bool impose_ = false;  // the authored anchored position wins at the first layout
};

}  // namespace engine
