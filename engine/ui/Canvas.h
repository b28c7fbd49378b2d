#pragma once
// A screen-space overlay canvas: the root of an interface tree, drawn over the 3D scene. Its
// rect covers the whole screen; with ScaleWithScreenSize one canvas unit is one pixel of the
// reference resolution (1080 x 1920 portrait), scaled by a blend of the width and height
// ratios (matchWidthOrHeight 0 = width, 1 = height, geometric in between).
//
// Canvases draw in ascending sortingOrder (equal orders: the one created first below). A canvas
// nested in another is part of its parent unless overrideSorting gives it its own order. A
// disabled Canvas component hides its whole tree.
//
// A root canvas writes its own Transform (position = screen centre, scale = scaleFactor) so
// that the world position of any element below is its screen position in pixels; keep root
// canvases on root objects (or under untransformed parents).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiAffine.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay = 0 };
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    static constexpr Vector2 kReferenceResolution{1080.f, 1920.f};

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution = kReferenceResolution;
    float matchWidthOrHeight = 0.5f;  // clamped to [0, 1]
    float constantScaleFactor = 1.f;  // ConstantPixelSize only

    Canvas() = default;
    ~Canvas() override;

    // Screen pixels per canvas unit (1 when the settings are unusable).
    float scaleFactor() const;
    // The canvas rect in canvas units, centred on the canvas pivot.
    UiRect canvasRect() const;
    // Canvas units to screen pixels.
    UiAffine screenMatrix() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Sort order this canvas draws with: its own when it is a root or overrides, else its
    // root's.
    int renderOrder() const;

    // Brings a root canvas's Transform and RectTransform in line with the screen.
    void ApplyToTransform();

    // Enabled canvases in the loaded scenes, in the order they were enabled.
    static const std::vector<Canvas*>& AllCanvases();
    // Active root canvases in draw order (back to front).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    // ApplyToTransform on every root canvas (the screen changed).
    static void ApplyScreenToAll();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace engine
