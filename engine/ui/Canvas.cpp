/*
 * Works out how large each canvas is on the screen and keeps a shared list of the enabled ones.
 * Enabling a canvas enters it in the list, disabling or destroying it takes it out, and the
 * draw-order query filters and sorts that list. scaleFactor() feeds the rect, the matrix and the
 * root's Transform, so the three agree as long as they see the same screen size and settings.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
// Harmless for a canvas that is not listed, so the destructor may follow OnDisable.
void Unregister(Canvas* c) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
}  // namespace

Canvas::~Canvas() {
    Unregister(this);
}

void Canvas::Awake() {
    RectTransform::Ensure(gameObject());
}

void Canvas::OnEnable() {
    auto& r = Registry();
    // The check keeps a canvas from being listed, and so returned for drawing, twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    ApplyToTransform();
}

void Canvas::OnDisable() {
    Unregister(this);
}

void Canvas::Update() {
    ApplyToTransform();
}

const std::vector<Canvas*>& Canvas::AllCanvases() {
    return Registry();
}

float Canvas::scaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.f && std::isfinite(constantScaleFactor) ? constantScaleFactor
                                                                               : 1.f;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Written as !(x > 0) so that a NaN resolution also gives 1.
    if (!(referenceResolution.x > 0.f) || !(referenceResolution.y > 0.f) || w <= 0 || h <= 0)
        return 1.f;
    const float match =
        std::isfinite(matchWidthOrHeight) ? Mathf::Clamp01(matchWidthOrHeight) : 0.f;
    // Blending in log space keeps the scale between the two ratios for any aspect.
    const float logW = std::log2(w / referenceResolution.x);
    // With a 1080 x 1920 reference, a 1080 x 2400 screen and match 0.5: logW = 0, logH =
    // log2(1.25) = 0.322, so s = 2^0.161, about 1.118.
    const float logH = std::log2(h / referenceResolution.y);
    const float s = std::exp2(logW + (logH - logW) * match);
    return std::isfinite(s) && s > 0.f ? s : 1.f;
}

UiRect Canvas::canvasRect() const {
    const float s = scaleFactor();
    // scaleFactor() is positive and finite on every path, so it can be divided by.
    const float w = static_cast<float>(Screen::width()) / s;
    const float h = static_cast<float>(Screen::height()) / s;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

UiAffine Canvas::screenMatrix() const {
    const float s = scaleFactor();
    // The canvas origin lands on the screen centre, matching the centred canvasRect().
    return UiAffine::TRS({static_cast<float>(Screen::width()) * 0.5f,
                          static_cast<float>(Screen::height()) * 0.5f, 0},
                         Quaternion::identity(), {s, s, 1.f});
}

bool Canvas::isRootCanvas() const {
    if (!gameObject()) return false;
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    if (!gameObject()) return root;
    // No early exit: the last canvas found on the way up is the outermost.
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (auto* c = p->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

int Canvas::renderOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    return rootCanvas()->sortingOrder;
}

// Nested canvases are left alone, as the root's scale already reaches them through the hierarchy.
void Canvas::ApplyToTransform() {
    if (!gameObject() || !isRootCanvas()) return;
    Transform* t = transform();
    const float s = scaleFactor();
    const Vector3 pos{static_cast<float>(Screen::width()) * 0.5f,
                      static_cast<float>(Screen::height()) * 0.5f, 0.f};
    // Each value is written only when it differs, since Update comes here every frame.
    if (t->localPosition() != pos) t->SetLocalPosition(pos);
    if (t->localScale() != Vector3{s, s, 1.f}) t->SetLocalScale({s, s, 1.f});
    if (!(t->localRotation() == Quaternion::identity()))
        t->SetLocalRotation(Quaternion::identity());
    if (auto* rt = gameObject()->GetComponent<RectTransform>()) {
        // Reads of the root's RectTransform show what the canvas imposes.
        const UiRect r = canvasRect();
        if (rt->sizeDelta() != r.size() || rt->pivot() != Vector2{0.5f, 0.5f})
            rt->Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {}, r.size());
    }
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    // The instance id settles equal orders, so the result does not depend on the order of
    // enabling.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return roots;
}

void Canvas::ApplyScreenToAll() {
    for (Canvas* c : RootCanvasesInDrawOrder()) c->ApplyToTransform();
}

}  // namespace engine
