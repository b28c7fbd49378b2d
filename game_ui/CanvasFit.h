#pragma once
// Keeps the whole 1080 x 1920 reference layout on screen at any window shape: screens narrower
// than the reference scale by their width, wider ones (a desktop window, landscape) by their
// height, so nothing authored for the portrait phone layout is cut off.
#include "engine/core/Component.h"

class CanvasFit : public engine::Component {
public:
    // 0 (match width) or 1 (match height) for a screen of that size.
    static float MatchFor(int width, int height);

    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};
