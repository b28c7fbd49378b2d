#pragma once
// Small builders of interface elements for the game's screens: one call per element, in canvas
// units (1080 x 1920 reference, y up), so a screen layout reads as a list of placements.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

class UiKit {
public:
    // Anchors of an element, as fractions of its parent's rect.
    struct Anchor {
        engine::Vector2 min, max;
    };
    static constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}};
    static constexpr Anchor kTop{{0.5f, 1.f}, {0.5f, 1.f}};
    static constexpr Anchor kBottom{{0.5f, 0.f}, {0.5f, 0.f}};
    static constexpr Anchor kTopLeft{{0.f, 1.f}, {0.f, 1.f}};
    static constexpr Anchor kTopRight{{1.f, 1.f}, {1.f, 1.f}};
    static constexpr Anchor kBottomLeft{{0.f, 0.f}, {0.f, 0.f}};
    static constexpr Anchor kBottomStretch{{0.f, 0.f}, {1.f, 0.f}};
    static constexpr Anchor kStretch{{0.f, 0.f}, {1.f, 1.f}};

    // An element with the pivot at its centre; with kStretch `size` is the inset (negative
    // values shrink it).
    static engine::RectTransform* Element(engine::GameObject* parent, const std::string& name,
                                          Anchor anchor, engine::Vector2 pos, engine::Vector2 size);
    // Fills its parent, shrunk by `inset` on every side.
    static engine::RectTransform* Fill(engine::GameObject* parent, const std::string& name,
                                       float inset = 0.f);
    static engine::Image* Image(engine::GameObject* parent, const std::string& name, Anchor anchor,
                                engine::Vector2 pos, engine::Vector2 size,
                                const std::string& sprite, engine::Color color);
    static engine::Image* FillImage(engine::GameObject* parent, const std::string& name,
                                    const std::string& sprite, engine::Color color,
                                    float inset = 0.f);
    // A label that fits its rect (best fit down to half the size), centred unless told.
    static engine::Text* Label(engine::GameObject* parent, const std::string& name, Anchor anchor,
                               engine::Vector2 pos, engine::Vector2 size, const std::string& text,
                               int fontSize, engine::Color color, bool bold = true,
                               engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
    // The same with a dark copy a few units below it, as game titles are drawn. Returns the
    // front text (its object's parent holds both; change both texts when it changes).
    static engine::Text* ShadowLabel(engine::GameObject* parent, const std::string& name,
                                     Anchor anchor, engine::Vector2 pos, engine::Vector2 size,
                                     const std::string& text, int fontSize, engine::Color color);
    // A tappable image; onClick runs the listener.
    static engine::Button* Button(engine::GameObject* parent, const std::string& name,
                                  Anchor anchor, engine::Vector2 pos, engine::Vector2 size,
                                  const std::string& sprite, engine::Color color,
                                  std::function<void()> onClick);
    // An empty element filling its parent (a screen root, a group to show and hide).
    static engine::GameObject* Object(engine::GameObject* parent, const std::string& name);

    // A full-screen dimmer that also swallows taps behind a panel.
    static engine::Image* Backdrop(engine::GameObject* parent, float alpha);
    // Pulses the element's scale between 1 and `to` forever.
    static void Pulse(engine::GameObject* go, float to, float period);
    // Bobs the element up and down by `height` units forever.
    static void Bob(engine::GameObject* go, float height, float period);
};
