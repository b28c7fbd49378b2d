/*
 * Creates interface elements in layers: Element makes and places the rect, Image and Label add a
 * component to it, and Button and ShadowLabel build on those. Pulse and Bob start endless tweens
 * on objects that already exist.
 */
#include "game_ui/UiKit.h"

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::Vector2;

// Going through Fill gives the object a RectTransform, which Element looks for when this object
// becomes a parent.
engine::GameObject* UiKit::Object(engine::GameObject* parent, const std::string& name) {
    return Fill(parent, name)->gameObject();
}

engine::RectTransform* UiKit::Element(engine::GameObject* parent, const std::string& name,
                                      Anchor anchor, Vector2 pos, Vector2 size) {
    engine::RectTransform* rt = engine::RectTransform::Create(
        name, parent ? parent->GetComponent<engine::RectTransform>() : nullptr);
    // Between stretched anchors `size` is added to the parent's size: -40 in a 400 wide parent
    // gives 360.
    rt->Set(anchor.min, anchor.max, {0.5f, 0.5f}, pos, size);
    return rt;
}

// The inset is doubled because the size change is shared by two opposite sides: 20 becomes -40,
// leaving 20 on each.
engine::RectTransform* UiKit::Fill(engine::GameObject* parent, const std::string& name,
                                   float inset) {
    return Element(parent, name, kStretch, {0, 0}, {-2.f * inset, -2.f * inset});
}

engine::Image* UiKit::Image(engine::GameObject* parent, const std::string& name, Anchor anchor,
                            Vector2 pos, Vector2 size, const std::string& sprite,
                            engine::Color color) {
    auto* img =
        Element(parent, name, anchor, pos, size)->gameObject()->AddComponent<engine::Image>();
    img->sprite = sprite;
    img->color = color;
    // The background shapes named here, and an image without a sprite, stretch to their rect;
    // other sprites, such as "coin", keep their proportions. A new background shape has to join
    // this list or it will not fill a wide element.
    img->preserveAspect = !sprite.empty() && sprite != "rounded" && sprite != "pill" &&
                          sprite != "panel" && sprite != "rounded_small" &&
                          sprite != "rounded_large" && sprite != "circle";
    return img;
}

engine::Image* UiKit::FillImage(engine::GameObject* parent, const std::string& name,
                                const std::string& sprite, engine::Color color, float inset) {
    return Image(parent, name, kStretch, {0, 0}, {-2.f * inset, -2.f * inset}, sprite, color);
}

engine::Text* UiKit::Label(engine::GameObject* parent, const std::string& name, Anchor anchor,
                           Vector2 pos, Vector2 size, const std::string& text, int fontSize,
                           engine::Color color, bool bold, engine::TextAnchor align) {
    auto* t = Element(parent, name, anchor, pos, size)->gameObject()->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    t->alignment = align;
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = fontSize;
    // Integer division: a size of 27 may shrink to 13.
    t->resizeTextMinSize = fontSize / 2;
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    // Keeps a label lying over a button from taking the tap meant for it.
    t->raycastTarget = false;
    return t;
}

engine::Text* UiKit::ShadowLabel(engine::GameObject* parent, const std::string& name, Anchor anchor,
                                 Vector2 pos, Vector2 size, const std::string& text, int fontSize,
                                 engine::Color color) {
    // Siblings draw in order: the shadow first, the text over it.
    engine::GameObject* box = Element(parent, name, anchor, pos, size)->gameObject();
    // Both texts stretch over the same box, so best fit has the same room for each. Changing one
    // string alone could leave them at different sizes as well as with different words.
    Label(box, "Shadow", kStretch, {0, -7}, {0, 0}, text, fontSize, {0.f, 0.f, 0.f, 0.4f});
    return Label(box, "Text", kStretch, {0, 0}, {0, 0}, text, fontSize, color);
}

engine::Button* UiKit::Button(engine::GameObject* parent, const std::string& name, Anchor anchor,
                              Vector2 pos, Vector2 size, const std::string& sprite,
                              engine::Color color, std::function<void()> onClick) {
    engine::Image* img = Image(parent, name, anchor, pos, size, sprite, color);
    // A button fills its whole rect whatever its sprite, overriding the choice Image made from the
    // name.
    img->preserveAspect = false;
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    b->targetGraphic = img;
    // An empty function is not added, since calling one would throw.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

engine::Image* UiKit::Backdrop(engine::GameObject* parent, float alpha) {
    return FillImage(parent, "Backdrop", "", {0.02f, 0.03f, 0.08f, alpha});
}

// Yoyo plays there and back, so each leg gets half the period: a period of 1 grows for 0.5 seconds
// and shrinks for 0.5.
void UiKit::Pulse(engine::GameObject* go, float to, float period) {
    engine::Tweens::Scale(go->transform(), to, period / 2.f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// The resting height is read once, here, so place the element before calling. It moves between
// that height and `height` above it: from y = 100 with 20, between 100 and 120.
void UiKit::Bob(engine::GameObject* go, float height, float period) {
    const engine::Vector3 p = go->transform()->localPosition();
    engine::Tweens::LocalMoveY(go->transform(), p.y + height, period / 2.f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}
