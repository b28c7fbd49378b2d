/*
 * Maps each vehicle form to its icon sprite, shown name and colour, and attaches the loading
 * decoration to buttons that start a rewarded ad. The three lookups are plain switches without
 * state and can be called at any time. A new form needs a case in each of them, or it gets that
 * lookup's fallback.
 */
#include "vehicle_race/ui/RaceUiStyle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "monetization/ads/RewardedAdButton.h"

using engine::Color;

// The switch has no default case, which lets compilers that check for it warn about a form left
// out. The result is a string literal, so it stays valid and must not be freed.
const char* RaceUiStyle::IconOf(VehicleType type) {
    switch (type) {
        case VehicleType::Stickman:
            return "runner";
        case VehicleType::Car:
            return "car";
        case VehicleType::Jeep:
            return "jeep";
        case VehicleType::Glider:
            return "glider";
        case VehicleType::Boat:
            return "boat";
        case VehicleType::ZombieTruck:
            return "truck";
        case VehicleType::Cycle:
            return "cycle";
        case VehicleType::Tank:
            return "tank";
        case VehicleType::Quad:
            return "quad";
        case VehicleType::HeavyBike:
            return "bike";
        case VehicleType::Airplane:
            return "plane";
        // `car` and `Car` are two separate enumerators that share one sprite; their name and
        // colour tell them apart.
        case VehicleType::car:
            return "car";
        case VehicleType::SnowVan:
            return "snowmobile";
        case VehicleType::HoverBoard:
            return "hoverboard";
        case VehicleType::Train:
            return "train";
    }
    // Reached for a value outside the cases above, so the caller still gets the name of an icon
    // that other forms use.
    return "car";
}

// The shown text is free to differ from the enumerator, as with ZombieTruck and SnowVan, so it
// should not be used as a key to find a form.
const char* RaceUiStyle::DisplayName(VehicleType type) {
    switch (type) {
        case VehicleType::Stickman:
            return "RUNNER";
        case VehicleType::Car:
            return "RACER";
        case VehicleType::Jeep:
            return "JEEP";
        case VehicleType::Glider:
            return "GLIDER";
        case VehicleType::Boat:
            return "BOAT";
        case VehicleType::ZombieTruck:
            return "SPIKE TRUCK";
        case VehicleType::Cycle:
            return "CYCLE";
        case VehicleType::Tank:
            return "TANK";
        case VehicleType::Quad:
            return "QUAD";
        case VehicleType::HeavyBike:
            return "HEAVY BIKE";
        case VehicleType::Airplane:
            return "PLANE";
        case VehicleType::car:
            return "SPORTS CAR";
        case VehicleType::SnowVan:
            return "SNOW VAN";
        case VehicleType::HoverBoard:
            return "HOVER BOARD";
        case VehicleType::Train:
            return "TRAIN";
    }
    // Unlike the icon, an unlisted form gets an empty name, never a null pointer, so the result
    // can go straight into a text.
    return "";
}

// Red, green and blue are packed two hex digits each: 0xFF6B6B is full red with green and blue at
// 0x6B.
engine::Color RaceUiStyle::FormColor(VehicleType type) {
    switch (type) {
        case VehicleType::Stickman:
            return Color::Hex(0xFFFFFF);
        case VehicleType::Car:
            return Color::Hex(0xFF6B6B);
        case VehicleType::Jeep:
            return Color::Hex(0x9BE15D);
        case VehicleType::Glider:
            return Color::Hex(0x7FDBFF);
        case VehicleType::Boat:
            return Color::Hex(0x4FC3F7);
        case VehicleType::ZombieTruck:
            return Color::Hex(0xB388FF);
        case VehicleType::Cycle:
            return Color::Hex(0xFFD54F);
        case VehicleType::Tank:
            return Color::Hex(0xA5D6A7);
        case VehicleType::Quad:
            return Color::Hex(0xFFAB40);
        case VehicleType::HeavyBike:
            return Color::Hex(0xFF8A80);
        case VehicleType::Airplane:
            return Color::Hex(0xE0F7FA);
        case VehicleType::car:
            return Color::Hex(0xFFEB3B);
        case VehicleType::SnowVan:
            return Color::Hex(0xE3F2FD);
        case VehicleType::HoverBoard:
            return Color::Hex(0xF48FB1);
        case VehicleType::Train:
            return Color::Hex(0xFFCC80);
    }
    // White is also the runner's colour, so an unlisted form looks like the runner here.
    return RaceUiStyle::kWhite;
}

// Does nothing if either pointer is null. Each call adds another component to the button without
// looking for an existing one, so call it once per button.
void RaceUiStyle::DecorateRewarded(engine::Button* button, engine::Image* adIcon) {
    if (!button || !adIcon) return;
    auto* deco =
        button->gameObject()->AddComponent<Monetization::AdsManagement::RewardedAdButton>();
    deco->adIconImage = adIcon;
    deco->useSameColor = true;  // the loading icon in the ad icon's colour
}
