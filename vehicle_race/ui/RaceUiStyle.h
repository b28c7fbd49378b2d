#pragma once
// The race screens' own looks on top of the game's style: each form's icon, name and colour,
// and the silhouette of a vehicle still to unlock. Race code names the whole style through it
// (RaceUiStyle::kNavy, RaceUiStyle::WideButton...).
#include "engine/core/Math.h"
#include "game_ui/GameUiStyle.h"
#include "vehicle_race/RaceEnums.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class RaceUiStyle : public GameUiStyle {
public:
    static constexpr engine::Color kSilhouette = engine::Color::Hex(0x12162A, 0.92f);

    // Sprite of a form's icon (GameSprites).
    static const char* IconOf(VehicleType type);
    // Name shown for a form.
    static const char* DisplayName(VehicleType type);
    // A form's own colour, so the row of buttons reads at a glance.
    static engine::Color FormColor(VehicleType type);
    // Gives a control that starts a rewarded ad its loading decoration: once tapped, `adIcon`
    // spins as the loading icon while no rewarded ad is ready (RewardedAdButton).
    static void DecorateRewarded(engine::Button* button, engine::Image* adIcon);
};
