#pragma once
// The look every screen of the game shares: the palette and the composite controls (cash pill,
// raised wide button, round icon button, settings toggle). A scene's own looks (the race's form
// icons and colours) build on it.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "game_ui/UiKit.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class GameUiStyle {
public:
    static constexpr engine::Color kNavy = engine::Color::Hex(0x1B2340);
    static constexpr engine::Color kNavyGlass = engine::Color::Hex(0x1B2340, 0.78f);
    static constexpr engine::Color kWhite = engine::Color::Hex(0xFFFFFF);
    static constexpr engine::Color kGold = engine::Color::Hex(0xFFC93C);
    static constexpr engine::Color kOrange = engine::Color::Hex(0xFF8A1F);
    static constexpr engine::Color kGreen = engine::Color::Hex(0x2FC26B);
    static constexpr engine::Color kBlue = engine::Color::Hex(0x2F80ED);
    static constexpr engine::Color kRed = engine::Color::Hex(0xEB4D4B);
    static constexpr engine::Color kAd = engine::Color::Hex(0xFF5E3A);
    static constexpr engine::Color kGrey = engine::Color::Hex(0x9AA3B5);

    // Reference units kept free at the bottom of every screen for a banner ad (a 50 dp banner
    // on a phone of up to about 500 dpi); no control or picture is placed in it.
    static constexpr float kBannerReserve = 180.f;

    // A pill with a coin and an amount (the text is returned); the coin icon in *coinOut.
    static engine::Text* CashPill(engine::GameObject* parent, const std::string& name,
                                  UiKit::Anchor anchor, engine::Vector2 pos, engine::Vector2 size,
                                  engine::GameObject** coinOut);
    // The face of a wide rounded button: a darker lip under it (so it reads as raised), an
    // optional icon and a label, drawn by children of `owner`.
    static void WideFace(engine::GameObject* owner, engine::Vector2 size, engine::Color color,
                         const std::string& label, int fontSize, const std::string& icon);
    static engine::Button* WideButton(engine::GameObject* parent, const std::string& name,
                                      UiKit::Anchor anchor, engine::Vector2 pos,
                                      engine::Vector2 size, engine::Color color,
                                      const std::string& label, int fontSize,
                                      const std::string& icon, std::function<void()> onClick);
    static engine::Button* RoundIconButton(engine::GameObject* parent, const std::string& name,
                                           UiKit::Anchor anchor, engine::Vector2 pos, float size,
                                           engine::Color color, const std::string& icon,
                                           std::function<void()> onClick);
    // A settings toggle: child 0 is the on look, child 1 the off look.
    static engine::Button* Toggle(engine::GameObject* parent, const std::string& name,
                                  engine::Vector2 pos, const std::string& icon,
                                  const std::string& caption, std::function<void()> onClick);
};
