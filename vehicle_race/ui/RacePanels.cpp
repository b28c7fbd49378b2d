/*
 * Builds three overlay panels of the race interface, for the win, the rewarded vehicle and the
 * settings, out of UiKit and RaceUiStyle pieces. Each build method hides its panel, fills it with
 * children and leaves it hidden. Along the way it stores pointers to the parts that change later
 * in UiManager, RewardedPanelHandler or the settings handler, and the tappable controls in the
 * shared RaceInterfaceObjects. Button taps run lambdas holding raw pointers to those handlers, so
 * the handlers must live as long as the buttons do.
 */
#include "vehicle_race/ui/RacePanels.h"

#include <string>

#include "boot/SettingsHandlerSOUND_HAPTICS.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game_ui/UiKit.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/ui/ArrowMultiplier.h"
#include "vehicle_race/ui/RaceUiStyle.h"
#include "vehicle_race/ui/RewardedPanelHandler.h"
#include "vehicle_race/ui/RewardedVehicleData.h"
#include "vehicle_race/ui/UiManager.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using K = UiKit;
using S = RaceUiStyle;

namespace {

// The kit helpers mostly return components, while parenting, hiding and several handler fields
// need the game object. The pointer is used unchecked, so it must not be null.
GameObject* Go(engine::Component* c) {
    return c->gameObject();
}
void Shown(GameObject* go, bool on) {
    go->SetActive(on);
}

// The order matters: it becomes the order of the items under the panel's vehicle list when the
// setup names no vehicles of its own.
const VehicleType kRewardedVehicles[] = {VehicleType::Jeep,      VehicleType::Quad,
                                         VehicleType::Tank,      VehicleType::SnowVan,
                                         VehicleType::HeavyBike, VehicleType::Train};

// The first level index that offers `type` (0 when no level does).
int FirstLevelOffering(const NewLevelDataSO* levels, VehicleType type) {
    // A missing table also gives 0, the same result as a type offered by the very first level, so
    // a caller cannot tell these cases apart. A type that first appears in Data[3] gives 3, even
    // if later levels offer it again.
    if (!levels) return 0;
    for (size_t i = 0; i < levels->Data.size(); ++i)
        for (VehicleType v : levels->Data[i].vehicles)
            if (v == type) return static_cast<int>(i);
    return 0;
}

}  // namespace

const std::vector<VehicleType>& RacePanels::DefaultRewardedVehicles() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid for callers.
    static const std::vector<VehicleType> list(std::begin(kRewardedVehicles),
                                               std::end(kRewardedVehicles));
    return list;
}

// Call this once per UiManager: stars and playerPosition are appended to, not replaced, so a
// second call would leave six stars and eight places in them. Both ui and winPanel are used
// unchecked.
void RacePanels::BuildWinPanel(GameObject* winPanel, UiManager* ui, RaceInterfaceObjects& o) {
    {
        Shown(winPanel, false);
        K::Backdrop(winPanel, 0.62f);

        const Vector2 starPos[] = {{-210, 450}, {0, 490}, {210, 450}};
        const float starSize[] = {170, 220, 170};
        for (int i = 0; i < 3; ++i) {
            // The dark slot has the same place and size as the gold star made after it, so an
            // empty star shape remains wherever the gold one is not shown.
            K::Image(winPanel, "StarSlot" + std::to_string(i), K::kCenter, starPos[i],
                     {starSize[i], starSize[i]}, "star", Color::Hex(0x3A4468));
            GameObject* star =
                Go(K::Image(winPanel, "Star" + std::to_string(i), K::kCenter, starPos[i],
                            {starSize[i], starSize[i]}, "star", S::kGold));
            ui->stars.push_back(star);
        }

        // One look per finishing place, shown whole: a win is a gold ribbon with a gold badge
        // and rays behind it; a lower place says which, in cooler colours, without the
        // celebration.
        struct Place {
            const char* name;
            const char* title;
            Color ribbon, badge;
        };
        // The row order is the finishing order. With playerPosition empty at the start, index 0
        // holds the group for first place and index 3 the one for fourth, so reordering rows would
        // show the wrong place.
        const Place places[] = {
            {"1st", "YOU WIN!", S::kOrange, S::kGold},
            {"2nd", "2ND PLACE", Color::Hex(0x5B6B9A), Color::Hex(0xC9D3E3)},
            {"3rd", "3RD PLACE", Color::Hex(0x5B6B9A), Color::Hex(0xE0955E)},
            {"4th", "4TH PLACE", Color::Hex(0x4A5068), S::kBlue},
        };
        for (int i = 0; i < 4; ++i) {
            const Place& p = places[i];
            GameObject* group = K::Object(winPanel, std::string("Place") + p.name);
            if (i == 0) {
                GameObject* rays = Go(K::Image(group, "Rays", K::kCenter, {0, 250}, {300, 300},
                                               "ring", Color{1.f, 0.86f, 0.35f, 0.45f}));
                K::Pulse(rays, 1.12f, 1.4f);
            }
            GameObject* ribbon =
                Go(K::Image(group, "Ribbon", K::kCenter, {0, 650}, {820, 160}, "pill", p.ribbon));
            K::ShadowLabel(ribbon, "Title", K::kStretch, {0, 4}, {-60, -20}, p.title, 92,
                           S::kWhite);
            GameObject* badge =
                Go(K::Image(group, "Badge", K::kCenter, {0, 250}, {210, 210}, "circle", S::kWhite));
            K::FillImage(badge, "Face", "circle", p.badge, 10);
            K::ShadowLabel(badge, "Text", K::kStretch, {0, 4}, {-40, -40}, p.name, 84, S::kWhite);
            // All four groups overlap at the same spot, so each starts hidden and only the one for
            // the actual place should be switched on.
            Shown(group, false);
            ui->playerPosition.push_back(group);
        }

        GameObject* reward = Go(
            K::Image(winPanel, "Reward", K::kCenter, {0, 75}, {420, 110}, "pill", S::kNavyGlass));
        K::Image(reward, "Coin", {{0, 0.5f}, {0, 0.5f}}, {60, 0}, {96, 96}, "coin", S::kGold);
        ui->levelCashText =
            K::Label(reward, "Amount", K::kStretch, {40, 0}, {-140, -14}, "350", 72, S::kWhite);

        // Multiplier bar: zones x2 x3 x5 x3 x2 under the sliding arrow.
        GameObject* bar = Go(K::Element(winPanel, "Multiplier", K::kCenter, {0, -150}, {680, 110}));
        struct Zone {
            float from, to;
            const char* label;
            Color color;
        };
        // Edges are in the bar's own units with 0 in the middle. They meet end to end from -340 to
        // 340, which fills the bar's width of 680. The table is not passed to ArrowMultiplier, so
        // an edit here moves only the drawing.
        const Zone zones[] = {{-340, -242, "x2", S::kRed},
                              {-242, -82, "x3", S::kOrange},
                              {-82, 82, "x5", S::kGreen},
                              {82, 251, "x3", S::kOrange},
                              {251, 340, "x2", S::kRed}};
        K::Image(bar, "Frame", K::kCenter, {0, 0}, {696, 126}, "rounded", S::kWhite);
        for (const Zone& z : zones) {
            // A zone is centred between its edges and drawn 4 units narrower, which leaves gaps
            // where the white frame shows. The left x3 zone runs from -242 to -82, so its centre
            // is -162 and its width 156.
            engine::Image* seg =
                K::Image(bar, std::string("Zone") + z.label, K::kCenter, {(z.from + z.to) / 2.f, 0},
                         {z.to - z.from - 4.f, 110}, "rounded_small", z.color);
            K::ShadowLabel(Go(seg), "Label", K::kStretch, {0, 0}, {-8, -20}, z.label, 52,
                           S::kWhite);
        }
        // The arrow is 110 high and centred 110 above the bar's middle, so its lower edge is at
        // 55, exactly the top edge of the 110 high zones.
        engine::Image* arrowImg =
            K::Image(bar, "Arrow", K::kCenter, {0, 110}, {110, 110}, "arrow_down", S::kWhite);
        auto* arrow = Go(arrowImg)->AddComponent<ArrowMultiplier>();
        arrow->_rt = arrowImg->rectTransform();
        // In the same units as the zones, 300 stays inside the bar's half width of 340.
        arrow->rotationRange = 300.f;
        arrow->rotationSpeed = 260.f;
        ui->arrow = arrow;
        o.arrow = arrow;

        // Label and icon are left empty because the face is laid out by hand below: video icon,
        // GET, coin and amount share one row.
        o.claimButton = S::WideButton(winPanel, "ClaimButton", K::kCenter, {0, -400}, {680, 180},
                                      S::kGreen, "", 60, "", [ui] { ui->RewardedCash(); });
        ui->claimButton = o.claimButton;
        {
            GameObject* c = Go(o.claimButton);
            RaceUiStyle::DecorateRewarded(o.claimButton, K::Image(c, "Video", K::kCenter, {-250, 4},
                                                                  {96, 96}, "video", S::kWhite));
            K::Label(c, "Claim", K::kCenter, {-120, 4}, {150, 100}, "GET", 66, S::kWhite);
            K::Image(c, "Coin", K::kCenter, {10, 4}, {90, 90}, "coin", S::kGold);
            // Left alignment keeps the number beside the coin whatever its length. The coin ends
            // at x = 55 and the text box starts at 190 - 115 = 75. The starting text 1750 is the
            // 350 above times the middle zone's 5.
            ui->rewardedCash = K::Label(c, "Amount", K::kCenter, {190, 4}, {230, 110}, "1750", 84,
                                        S::kWhite, true, engine::TextAnchor::MiddleLeft);
        }
        // The face is fully transparent, so only the text is seen, while the button keeps a 420 by
        // 100 area.
        o.noThanksButton = K::Button(winPanel, "NoThanksButton", K::kCenter, {0, -600}, {420, 100},
                                     "", {1, 1, 1, 0}, [ui] { ui->ReloadLevel(); });
        K::Label(Go(o.noThanksButton), "Text", K::kStretch, {0, 0}, {0, 0}, "No, thanks", 56,
                 Color::Hex(0xDDE3F0), false);
        // UiManager gets the object rather than the Button, because this one starts hidden and has
        // to be activated before it can be tapped.
        ui->NoThanksButton = Go(o.noThanksButton);
        Shown(Go(o.noThanksButton), false);
    }
}

// The handler is created first, since both buttons capture it and the later parts are stored in
// it. setup.levels may be null, in which case every vehicle gets unlock level 0.
void RacePanels::BuildVehiclePanel(GameObject* vehiclePanel, const RaceInterfaceSetup& setup,
                                   RaceInterfaceObjects& o) {
    {
        Shown(vehiclePanel, false);
        K::Backdrop(vehiclePanel, 0.7f);
        GameObject* content = K::Object(vehiclePanel, "Content");
        // The handler sits on Content, one level below the panel, and reaches the panel itself
        // through Parent.
        auto* panel = content->AddComponent<RewardedPanelHandler>();
        o.rewardedPanel = panel;
        panel->Parent = vehiclePanel;

        GameObject* ribbon =
            Go(K::Image(content, "Ribbon", K::kCenter, {0, 650}, {820, 160}, "pill", S::kBlue));
        K::ShadowLabel(ribbon, "Title", K::kStretch, {0, 4}, {-60, -20}, "NEW VEHICLE!", 80,
                       S::kWhite);

        GameObject* glow = Go(K::Image(content, "Glow", K::kCenter, {0, 300}, {580, 580}, "circle",
                                       Color::Hex(0x2F80ED, 0.35f)));
        K::Pulse(glow, 1.08f, 1.6f);
        GameObject* list = Go(K::Element(content, "Vehicles", K::kCenter, {0, 300}, {500, 500}));
        panel->vehiclesParent = list;
        const std::vector<VehicleType> rewarded =
            setup.rewardedVehicles.empty() ? DefaultRewardedVehicles() : setup.rewardedVehicles;
        for (size_t i = 0; i < rewarded.size(); ++i) {
            const VehicleType type = rewarded[i];
            GameObject* item = K::Object(list, std::string("Vehicle_") + ToString(type));
            K::FillImage(item, "Colour", S::IconOf(type), S::FormColor(type));
            // The silhouette is the same icon laid over the coloured one. It is filled vertically
            // from the top, so lowering its fill amount uncovers the colour from the bottom up: at
            // 0.3 only the top 30 percent is still dark.
            engine::Image* silhouette =
                K::FillImage(item, "Silhouette", S::IconOf(type), S::kSilhouette);
            silhouette->type = engine::Image::Type::Filled;
            silhouette->fillMethod = engine::Image::FillMethod::Vertical;
            silhouette->fillOrigin = static_cast<int>(engine::Image::OriginVertical::Top);
            K::ShadowLabel(item, "Name", K::kBottom, {0, -70}, {600, 90}, S::DisplayName(type), 64,
                           S::kWhite);
            auto* d = item->AddComponent<RewardedVehicleData>();
            d->fillImage = silhouette;
            d->type = type;
            // This is a zero-based index into the level table, not a level number as a player
            // would count it.
            d->levelUnlocked = FirstLevelOffering(setup.levels, type);
            // The items share one spot in the list, so they start hidden to keep them from being
            // drawn over each other.
            Shown(item, false);
        }

        panel->UnlockPercentage =
            K::Label(content, "Percentage", K::kCenter, {0, -170}, {500, 130}, "0%", 110, S::kGold);

        // One button carries two faces, Unlock and Continue, and either way a tap runs
        // OnClickClaim. Its own face is transparent so that only the active child is seen.
        o.vehicleClaimButton = K::Button(content, "ClaimButton", K::kCenter, {0, -390}, {640, 180},
                                         "", {1, 1, 1, 0}, [panel] { panel->OnClickClaim(); });
        panel->claimButton = Go(o.vehicleClaimButton);
        {
            GameObject* before = K::Object(Go(o.vehicleClaimButton), "Unlock");
            S::WideFace(before, {640, 180}, S::kAd, "UNLOCK NOW", 64, "video");
            // The icon is looked up by name under the Unlock face. If that child is not found, the
            // decoration is skipped and the button still works.
            if (engine::Transform* icon = before->transform()->Find("Icon"))
                RaceUiStyle::DecorateRewarded(o.vehicleClaimButton,
                                              icon->GetComponent<engine::Image>());
            GameObject* after = K::Object(Go(o.vehicleClaimButton), "Continue");
            S::WideFace(after, {640, 180}, S::kGreen, "CONTINUE", 70, "check");
            Shown(after, false);
        }
        o.vehicleNoThanksButton =
            K::Button(content, "NoThanksButton", K::kCenter, {0, -590}, {420, 100}, "",
                      {1, 1, 1, 0}, [panel] { panel->OnClickNoThanksButton(); });
        K::Label(Go(o.vehicleNoThanksButton), "Text", K::kStretch, {0, 0}, {0, 0}, "No, thanks", 56,
                 Color::Hex(0xDDE3F0), false);
        panel->nothanksButtons = Go(o.vehicleNoThanksButton);
        Shown(Go(o.vehicleNoThanksButton), false);

        // Celebration of an ad unlock: confetti, flashes in turn and a banner over everything.
        GameObject* confetti = K::Object(content, "Confetti");
        const Color confettiColors[] = {S::kGold, S::kRed,    S::kGreen,
                                        S::kBlue, S::kOrange, S::kWhite};
        for (int i = 0; i < 36; ++i) {
            // Multiplying by fixed numbers and taking the remainder scatters the pieces without a
            // random source, so the layout is the same on each build. Piece 8 gives 1096 % 1000 =
            // 96, so x is -404. x stays within -500 to 499 and y within -650 to 849.
            const float x = static_cast<float>((i * 137) % 1000) - 500.f;
            const float y = static_cast<float>((i * 263) % 1500) - 650.f;
            engine::Image* bit = K::Image(confetti, "Bit" + std::to_string(i), K::kCenter, {x, y},
                                          {24.f + (i % 3) * 8.f, 40.f}, "rounded_small",
                                          confettiColors[i % std::size(confettiColors)]);
            // The pieces spread across the claim and no-thanks buttons, so they must let taps
            // through to them.
            bit->raycastTarget = false;
            bit->transform()->SetLocalEulerAngles({0, 0, static_cast<float>(i * 47 % 180)});
        }
        Shown(confetti, false);
        panel->confetti = confetti;
        GameObject* flashes = K::Object(content, "LightExplosion");
        // The rings share a centre and grow while fading: sizes 500, 660, 820 and 980 with alpha
        // 0.7, 0.58, 0.46 and 0.34. Each ring is hidden by itself and the parent stays active, so
        // they can be shown one at a time.
        for (int i = 0; i < 4; ++i) {
            engine::Image* f = K::Image(flashes, "Flash" + std::to_string(i), K::kCenter, {0, 300},
                                        {500.f + 160.f * i, 500.f + 160.f * i}, "ring",
                                        Color{1, 0.95f, 0.6f, 0.7f - 0.12f * i});
            f->raycastTarget = false;
            Shown(Go(f), false);
        }
        panel->LightExplosion = flashes;
        GameObject* second = K::Object(content, "SecondCanvas");
        // At y = -150 the banner lies over the percentage text at -170.
        K::ShadowLabel(second, "Unlocked", K::kCenter, {0, -150}, {900, 160}, "UNLOCKED!", 130,
                       S::kGold);
        Shown(second, false);
        panel->secondCanvas = second;
    }
}

// The settings handler must already exist, since its fields are written here, whereas ui is only
// used when a button is tapped.
void RacePanels::BuildSettingsPanel(GameObject* settingsPanel, UiManager* ui,
                                    SettingsHandlerSOUND_HAPTICS* settings,
                                    RaceInterfaceObjects& o) {
    {
        Shown(settingsPanel, false);
        K::Backdrop(settingsPanel, 0.6f);
        GameObject* card = Go(
            K::Image(settingsPanel, "Card", K::kCenter, {0, 0}, {820, 1000}, "panel", S::kWhite));
        GameObject* header =
            Go(K::Image(card, "Header", K::kTop, {0, -20}, {600, 140}, "pill", S::kOrange));
        K::ShadowLabel(header, "Title", K::kStretch, {0, 2}, {-40, -20}, "SETTINGS", 76, S::kWhite);
        o.closeSettingsButton = S::RoundIconButton(card, "Close", K::kTopRight, {-40, -40}, 110,
                                                   S::kRed, "cross", [ui] { ui->CloseSettings(); });
        o.soundToggle = S::Toggle(card, "SoundToggle", {0, 210}, "sound_on", "SOUND",
                                  [settings] { settings->SoundButttonClicked(); });
        o.hapticToggle = S::Toggle(card, "HapticToggle", {0, 50}, "vibration", "VIBRATION",
                                   [settings] { settings->HapticButttonClicked(); });
        o.musicToggle = S::Toggle(card, "MusicToggle", {0, -110}, "music", "MUSIC",
                                  [settings] { settings->MusicButttonClicked(); });
        // The handler receives the toggles' objects only after all three are made; until then its
        // sound, haptic and music fields do not point at this panel's controls.
        settings->sound = Go(o.soundToggle);
        settings->haptic = Go(o.hapticToggle);
        settings->music = Go(o.musicToggle);
        o.privacyButton = K::Button(card, "PrivacyPolicy", K::kBottom, {0, 110}, {520, 90}, "pill",
                                    Color::Hex(0xE8ECF5), [ui] { ui->OnClickPrivacyPolicy(); });
        K::Label(Go(o.privacyButton), "Text", K::kStretch, {0, 0}, {-30, -10}, "Privacy Policy", 46,
                 S::kBlue);
    }
}
