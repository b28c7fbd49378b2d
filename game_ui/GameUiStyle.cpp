/*
 * Builds the shared controls out of UiKit elements. Root, images and labels are made in drawing
 * order, since later siblings draw over earlier ones. In the pill and the wide and round buttons,
 * icons and margins are mostly fractions of the control's size, while Toggle uses fixed units.
 * Child order is also relied on: WideButton fetches the face that WideFace made by its index.
 */
#include "game_ui/GameUiStyle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using K = UiKit;

namespace {
GameObject* Go(engine::Component* c) {
    return c->gameObject();
}
void Shown(GameObject* go, bool on) {
    go->SetActive(on);
}
}  // namespace

engine::Text* GameUiStyle::CashPill(GameObject* parent, const std::string& name, K::Anchor anchor,
                                    Vector2 pos, Vector2 size, GameObject** coinOut) {
    GameObject* pill = Go(K::Image(parent, name, anchor, pos, size, "pill", kNavyGlass));
    engine::Image* coin = K::Image(pill, "Coin", {{0, 0.5f}, {0, 0.5f}}, {size.y * 0.5f, 0},
                                   {size.y * 1.05f, size.y * 1.05f}, "coin", kGold);
    if (coinOut) *coinOut = Go(coin);
    // The label stretches with the pill but stays clear of the coin. With size.y = 100 the coin
    // ends 102.5 from the left edge; the label is 130 narrower than the pill and shifted 45 right,
    // so it runs from 110 to 20 short of the right edge.
    return K::Label(pill, "Amount", K::kStretch, {size.y * 0.45f, 0}, {-size.y * 1.3f, -10}, "100",
                    static_cast<int>(size.y * 0.62f), kWhite);
}

void GameUiStyle::WideFace(GameObject* owner, Vector2 size, Color color, const std::string& label,
                           int fontSize, const std::string& icon) {
    // Made first so that the face covers all but its lowest 10 units. Alpha is forced to 1, so the
    // lip stays opaque whatever the alpha of `color`.
    K::Image(owner, "Lip", K::kStretch, {0, -10}, {0, 0}, "pill",
             Color{color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 1});
    K::FillImage(owner, "Face", "pill", color);
    const float iconSize = size.y * 0.62f;
    // Positions here are measured from the owner's centre. For a 400 x 100 button the icon sits at
    // x = -140 and ends at -109, so the label runs from -97 to 160. Without an icon it starts at
    // -155.
    const float iconX = -size.x * 0.5f + size.y * 0.6f;
    if (!icon.empty())
        K::Image(owner, "Icon", K::kCenter, {iconX, 4}, {iconSize, iconSize}, icon, kWhite);
    if (!label.empty()) {
        // The label keeps a gap from the icon (and from the pill's round ends); a label too
        // wide for what is left shrinks to fit instead of running into the icon.
        const float left = icon.empty() ? -size.x * 0.5f + size.y * 0.45f
                                        : iconX + iconSize * 0.5f + size.y * 0.12f;
        const float right = size.x * 0.5f - size.y * 0.4f;
        K::ShadowLabel(owner, "Label", K::kCenter, {(left + right) * 0.5f, 4},
                       {right - left, size.y - 20.f}, label, fontSize, kWhite);
    }
}

engine::Button* GameUiStyle::WideButton(GameObject* parent, const std::string& name,
                                        K::Anchor anchor, Vector2 pos, Vector2 size, Color color,
                                        const std::string& label, int fontSize,
                                        const std::string& icon, std::function<void()> onClick) {
    // The hit area is the button's own (transparent) image; the face is drawn by its children.
    engine::Button* b =
        K::Button(parent, name, anchor, pos, size, "pill", {1, 1, 1, 0}, std::move(onClick));
    WideFace(Go(b), size, color, label, fontSize, icon);
    // K::Button aimed targetGraphic at its own image, which is transparent here, so it is moved to
    // the visible face. Index 1 is the Face because WideFace makes the Lip before it; a child
    // added ahead of either would break this lookup.
    b->targetGraphic = Go(b)->transform()->GetChild(1)->GetComponent<engine::Image>();
    return b;
}

engine::Button* GameUiStyle::RoundIconButton(GameObject* parent, const std::string& name,
                                             K::Anchor anchor, Vector2 pos, float size, Color color,
                                             const std::string& icon,
                                             std::function<void()> onClick) {
    // The circle is the button's own image, so the targetGraphic set by K::Button already fits.
    engine::Button* b =
        K::Button(parent, name, anchor, pos, {size, size}, "circle", color, std::move(onClick));
    K::Image(Go(b), "Icon", K::kCenter, {0, 0}, {size * 0.62f, size * 0.62f}, icon, kWhite);
    return b;
}

engine::Button* GameUiStyle::Toggle(GameObject* parent, const std::string& name, Vector2 pos,
                                    const std::string& icon, const std::string& caption,
                                    std::function<void()> onClick) {
    // Across the 700 wide row the icon spans -340 to -240, the caption -220 to 70 and the switch
    // 135 to 345, so a longer caption has to shrink.
    GameObject* row = Go(K::Element(parent, name + "Row", K::kCenter, pos, {700, 130}));
    K::Image(row, "Icon", K::kCenter, {-290, 0}, {100, 100}, icon, kNavy);
    K::Label(row, "Caption", K::kCenter, {-75, 0}, {290, 90}, caption, 52, kNavy, true,
             engine::TextAnchor::MiddleLeft);
    engine::Button* b = K::Button(row, name, K::kCenter, {240, 0}, {210, 100}, "pill", {1, 1, 1, 0},
                                  std::move(onClick));
    // On must be made before Off, as their order gives the child indices callers use. Each look
    // carries its own text and knob, so switching means showing one and hiding the other.
    GameObject* on = Go(K::FillImage(Go(b), "On", "pill", kGreen));
    K::Label(on, "Text", K::kStretch, {-30, 0}, {-60, 0}, "ON", 48, kWhite);
    K::Image(on, "Knob", {{1, 0.5f}, {1, 0.5f}}, {-50, 0}, {80, 80}, "circle", kWhite);
    GameObject* off = Go(K::FillImage(Go(b), "Off", "pill", kGrey));
    K::Label(off, "Text", K::kStretch, {30, 0}, {-60, 0}, "OFF", 48, kWhite);
    K::Image(off, "Knob", {{0, 0.5f}, {0, 0.5f}}, {50, 0}, {80, 80}, "circle", kWhite);
    // Starts in the on look without reading any setting; the caller has to swap the two when the
    // setting is off.
    Shown(off, false);
    return b;
}
