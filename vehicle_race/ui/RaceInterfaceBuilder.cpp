/*
 * Builds the race's interface in code and hooks it to the scene. Install registers an extension
 * for the race scene; when that scene is built, the extension turns the scene's references into a
 * setup, calls Build and writes the created controls back. Build makes the services and screen
 * roots first, then fills the menu, the race screen and the panels, collecting controls in one
 * RaceInterfaceObjects. The order matters: the button loops come before the tutorial, RaceFeel and
 * the bot, which use their lists.
 */
#include "vehicle_race/ui/RaceInterfaceBuilder.h"

#include <cstdlib>
#include <string>

#include "boot/AudioManager.h"
#include "boot/HapticsManager.h"
#include "boot/SettingsHandlerSOUND_HAPTICS.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game_ui/ButtonRow.h"
#include "game_ui/CanvasFit.h"
#include "game_ui/GameSprites.h"
#include "game_ui/UiKit.h"
#include "scenes/RaceScene.h"
#include "scenes/SceneExtensions.h"
#include "vehicle_race/DotDistanceCovered.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/RaceAutoplay.h"
#include "vehicle_race/RaceVisuals.h"
#include "vehicle_race/RacerTint.h"
#include "vehicle_race/TutorialHandler.h"
#include "vehicle_race/VehicleDataSO.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/ArrowMultiplier.h"
#include "vehicle_race/ui/CashEffect.h"
#include "vehicle_race/ui/RaceFeel.h"
#include "vehicle_race/ui/RaceInterfaceHandle.h"
#include "vehicle_race/ui/RacePanels.h"
#include "vehicle_race/ui/RaceUiBot.h"
#include "vehicle_race/ui/RaceUiStyle.h"
#include "vehicle_race/ui/RacerNameLabel.h"
#include "vehicle_race/ui/RewardedPanelHandler.h"
#include "vehicle_race/ui/RewardedVehicleData.h"
#include "vehicle_race/ui/ShapeTransfromButtonHandler.h"
#include "vehicle_race/ui/SpeedUpgradeButtonHandler.h"
#include "vehicle_race/ui/StripeFade.h"
#include "vehicle_race/ui/UiManager.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using K = UiKit;
using S = RaceUiStyle;

namespace {

constexpr const char* kRevealClip = "vehicle_reveal";

// Racer colours of the progress dots: the player first.
constexpr Color kRacerColors[] = {Color::Hex(0x2FC26B), Color::Hex(0xEB4D4B), Color::Hex(0x2F80ED),
                                  Color::Hex(0xF2C94C)};

// Reveal frames: the slot-machine spin of form pictures before a button shows its own.
const std::vector<std::string> kRevealFrames = {"car",  "boat",   "plane", "tank",
                                                "jeep", "glider", "cycle", "train"};

std::shared_ptr<engine::AudioClip> Clip(const char* name) {
    return engine::AudioClip::Find(name);
}

void Shown(GameObject* go, bool on) {
    go->SetActive(on);
}

GameObject* Go(engine::Component* c) {
    return c->gameObject();
}

// The race bot presses form buttons through `tapForm` where it has that hook; a bot without it
// switches the racer itself (and RaceUiBot keeps the row's looks in step).
template <class Bot>
void WireFormTaps(Bot* bot, RaceUiBot* hands) {
    // The check happens at compile time and needs the template: for a bot type that has no tapForm
    // the assignment is dropped instead of failing to compile. The hook keeps a Ref, not a bare
    // pointer, and answers false when that yields nothing.
    if constexpr (requires { bot->tapForm = std::function<bool(VehicleType)>(); })
        bot->tapForm = [ref = engine::Ref<RaceUiBot>(hands)](VehicleType type) {
            RaceUiBot* h = ref.get();
            return h && h->TapForm(type);
        };
}

// MORPHWAY_BOT_REACTION=S: the bot takes S seconds to react to the course, as a slow player
// would, so that a screenshot can catch a wrong form stuck in front of a segment
// (tools/screenshots). A value that is no number of seconds in (0, 30] is ignored with a warning.
void SlowBotForScreenshots(RaceAutoplay* bot) {
    const char* text = std::getenv("MORPHWAY_BOT_REACTION");
    // Unset or empty leaves the bot's own reaction range alone.
    if (!text || !*text) return;
    char* end = nullptr;
    const float seconds = std::strtof(text, &end);
    // Rejects text without a number ("fast"), anything left over after one ("2s") and values out
    // of range. Writing the range as a negated test also catches NaN, which strtof accepts and for
    // which both comparisons are false.
    if (end == text || *end != '\0' || !(seconds > 0.f && seconds <= 30.f)) {
        engine::Debug::LogWarning(std::string("MORPHWAY_BOT_REACTION=") + text +
                                  ": not a number of seconds in (0, 30]; ignored");
        return;
    }
    // Equal bounds leave no spread: "2.5" sets both to 2.5.
    bot->minReaction = bot->maxReaction = seconds;
}

}  // namespace

// The enum value is the index, which holds because Build adds one handler per form in enum order.
// A value outside the list, or a list not yet filled, gives null.
ShapeTransfromButtonHandler* RaceInterfaceObjects::FormButton(VehicleType type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(formHandlers.size()) ? formHandlers[i] : nullptr;
}

// The same lookup in the list of speed cards, which Build also fills in enum order.
SpeedUpgradeButtonHandler* RaceInterfaceObjects::SpeedButton(VehicleType type) const {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(speedHandlers.size()) ? speedHandlers[i] : nullptr;
}

RaceInterfaceObjects RaceInterfaceBuilder::Build(engine::Scene&, const RaceInterfaceSetup& setup) {
    engine::AwakeBatch batch;
    RaceInterfaceObjects o;
    // A setup without a table gets the shared one, so the speed cards below have a table to work
    // on.
    VehicleDataSO* table = setup.vehicleData ? setup.vehicleData : &VehicleDataSO::Shared();

    // ---- process services ------------------------------------------------------------------
    // Each race scene makes one; only the first of the run survives (the others remove
    // themselves).
    GameObject::Create("HapticsManager")->AddComponent<HapticsManager>();

    // ---- canvas and scene services ---------------------------------------------------------
    engine::RectTransform* rootRt = engine::RectTransform::Create("RaceUI");
    GameObject* root = Go(rootRt);
    o.root = root;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 10;
    root->AddComponent<CanvasFit>();

    UiManager* ui = root->AddComponent<UiManager>();
    o.ui = ui;
    // The value is a count, not a position: the size of the list given, or of the default list
    // when the given one is empty.
    ui->rewardedVehicleIndex = static_cast<int>(setup.rewardedVehicles.empty()
                                                    ? RacePanels::DefaultRewardedVehicles().size()
                                                    : setup.rewardedVehicles.size());

    auto* settings = root->AddComponent<SettingsHandlerSOUND_HAPTICS>();
    o.settings = settings;

    root->AddComponent<engine::AudioSource>()->playOnAwake = false;
    AudioManager* audio = root->AddComponent<AudioManager>();
    o.audio = audio;
    audio->settings = settings;
    audio->LoadGameClips();
    {
        // Both looping sources start disabled and are handed to AudioManager. The first has its
        // clip already; the music source is given none here.
        GameObject* loop = GameObject::Create("RepeatingSource", root->transform());
        auto* src = loop->AddComponent<engine::AudioSource>();
        src->SetClip(Clip(kRevealClip));
        src->SetLoop(true);
        src->SetEnabled(false);
        audio->repeatingSource = src;
        GameObject* music = GameObject::Create("BgMusic", root->transform());
        auto* m = music->AddComponent<engine::AudioSource>();
        m->SetLoop(true);
        m->SetVolume(0.55f);
        m->SetEnabled(false);
        audio->BgMusic = m;
    }

    // ---- screen roots (later siblings draw in front) ----------------------------------------
    GameObject* mainMenu = K::Object(root, "MainMenu");
    GameObject* gameplay = K::Object(root, "Gameplay");
    GameObject* winPanel = K::Object(root, "WinPanel");
    GameObject* vehiclePanel = K::Object(root, "RewardedVehiclePanel");
    GameObject* hud = K::Object(root, "TopHud");
    GameObject* settingsPanel = K::Object(root, "SettingsPanel");
    GameObject* coins = K::Object(root, "CashAnim");
    ui->mainMenu = mainMenu;
    ui->Gameplay = gameplay;
    ui->winPanel = winPanel;
    ui->rewardedVehiclePanel = vehiclePanel;
    ui->SettingsPanel = settingsPanel;
    ui->cashAnim = coins;

    // ---- top bar: cash, always on screen -----------------------------------------------------
    GameObject* hudCoin = nullptr;
    engine::Text* hudCash =
        S::CashPill(hud, "CashPill", K::kTopRight, {-220, -130}, {330, 100}, &hudCoin);
    ui->cashText.push_back(hudCash);
    ui->cashAnimParent = Go(hudCash)->transform()->parent()->gameObject();

    // ---- main menu ----------------------------------------------------------------------------
    {
        GameObject* badge = Go(K::Image(mainMenu, "LevelBadge", K::kTop, {0, -270}, {460, 120},
                                        "pill", S::kNavyGlass));
        // The level text is a list because the menu and the race screen each have a badge; the
        // second is added further down.
        ui->levelNumberText.push_back(
            K::Label(badge, "Level", K::kStretch, {0, 2}, {-40, -16}, "LEVEL 1", 72, S::kWhite));
        K::ShadowLabel(mainMenu, "Title", K::kTop, {0, -420}, {900, 130}, "MORPH TO WIN!", 104,
                       S::kGold);

        // The lambda keeps a bare pointer to ui. That holds because UiManager sits on the root
        // above this button, so the two go together.
        o.settingsButton =
            S::RoundIconButton(mainMenu, "SettingsButton", K::kTopLeft, {110, -130}, 110,
                               S::kNavyGlass, "gear", [ui] { ui->OpenSettings(); });

        // Speed upgrades: one card per form, the level's shown by the course build.
        GameObject* group =
            Go(K::Element(mainMenu, "PowerUpButtons", K::kBottomStretch, {0, 560}, {0, 330}));
        ui->powerUpButtons = group;
        engine::Text* caption = K::ShadowLabel(group, "Caption", K::kCenter, {0, 155}, {700, 70},
                                               "SPEED UPGRADES", 54, S::kWhite);
        // Taking 60 off the height and shifting down by 30 clears the top 60 units for the
        // caption: of 330 there remain 270, enough for one row of cards 250 tall.
        GameObject* row = Go(K::Element(group, "Row", K::kStretch, {0, -30}, {0, -60}));
        auto* layout = row->AddComponent<ButtonRow>();
        layout->maxSize = {210, 250};
        layout->spacing = 20;
        // Up to nine cards: two rows of full-size cards rather than one of unreadable ones.
        layout->maxPerRow = 5;
        layout->scaleToFit = true;
        layout->header = caption->transform()->parent()->GetComponent<engine::RectTransform>();
        // Makes a card for each form in the enum, whether the level uses it or not, so that
        // SpeedButton can index by type. Leaving one out would shift the cards after it.
        for (int t = 0; t < kVehicleTypeCount; ++t) {
            const auto type = static_cast<VehicleType>(t);
            // No click callback is passed here, since the handler it should call is a component
            // added to the card afterwards.
            engine::Button* card =
                K::Button(row, std::string("Speed_") + ToString(type), K::kCenter, {0, 0},
                          {210, 250}, "rounded", S::kWhite, nullptr);
            auto* h = Go(card)->AddComponent<SpeedUpgradeButtonHandler>();
            h->vehicleType = type;
            h->speedUpgrade = kSpeedUpgrade;
            h->vehicleData = table;
            card->onClick.AddListener([h] { h->OnClickUpdateSpeed(); });
            K::FillImage(Go(card), "Face", "rounded", Color::Hex(0xF4F7FF), 6);
            K::Image(Go(card), "Icon", {{0.5f, 1}, {0.5f, 1}}, {0, -70}, {120, 120},
                     S::IconOf(type), S::kNavy);
            h->levelText = K::Label(Go(card), "Level", {{0.5f, 0.5f}, {0.5f, 0.5f}}, {0, -22},
                                    {190, 44}, "LEVEL 1", 34, S::kNavy);
            // Price and Ad have the same anchor, offset and size, so one has to be hidden whenever
            // the other shows. A card starts with the price.
            engine::Image* price = K::Image(Go(card), "Price", {{0.5f, 0}, {0.5f, 0}}, {0, 46},
                                            {186, 70}, "pill", S::kGreen);
            K::Image(Go(price), "Coin", {{0, 0.5f}, {0, 0.5f}}, {34, 0}, {54, 54}, "coin",
                     S::kGold);
            h->cashText = K::Label(Go(price), "Amount", K::kStretch, {22, 0}, {-70, -8}, "100", 42,
                                   S::kWhite);
            h->cash = Go(price);
            engine::Image* adBadge = K::Image(Go(card), "Ad", {{0.5f, 0}, {0.5f, 0}}, {0, 46},
                                              {186, 70}, "pill", S::kAd);
            S::DecorateRewarded(card, K::Image(Go(adBadge), "Video", {{0, 0.5f}, {0, 0.5f}},
                                               {36, 0}, {54, 54}, "video", S::kWhite));
            K::Label(Go(adBadge), "Free", K::kStretch, {22, 0}, {-70, -8}, "FREE", 40, S::kWhite);
            h->ad = Go(adBadge);
            Shown(Go(adBadge), false);
            Shown(Go(card), false);
            o.speedUpgradeButtons.push_back(Go(card));
            o.speedHandlers.push_back(h);
        }
        // Waits until the loop is done so that each card gets the full list; assigned inside it,
        // the first card would know itself alone.
        for (SpeedUpgradeButtonHandler* h : o.speedHandlers) h->handlers = o.speedHandlers;

        // START and the tutorial hand stay above the banner reserve, pulse and bob included.
        o.startButton = S::WideButton(mainMenu, "StartButton", K::kBottom, {20, 300}, {560, 180},
                                      S::kGreen, "START", 96, "play", [ui] { ui->StartGame(); });
        K::Pulse(Go(o.startButton), 1.06f, 1.2f);
        engine::Image* hand =
            K::Image(mainMenu, "StartHand", K::kBottom, {300, 270}, {150, 150}, "hand", S::kWhite);
        // The hand overlaps the START button (its left edge is at 225, the button's right edge at
        // 300), so it must let touches through.
        hand->raycastTarget = false;
        K::Bob(Go(hand), 30, 0.9f);
        ui->startTutorialHand = Go(hand);
        Shown(Go(hand), false);

        o.townButton = K::Button(mainMenu, "TownButton", K::kBottomLeft, {115, 300}, {170, 170},
                                 "rounded_large", S::kBlue, [] {
                                     // The level manager is looked up at the tap, not when the
                                     // button is made, so a tap while there is none does nothing.
                                     if (LEVELMANAGER::Instance) LEVELMANAGER::Instance->loadMeta();
                                 });
        K::Image(Go(o.townButton), "Icon", K::kCenter, {0, 18}, {100, 100}, "home", S::kWhite);
        K::Label(Go(o.townButton), "Label", K::kBottom, {0, 34}, {180, 50}, "TOWN", 40, S::kWhite);
        ui->BuildBtn = Go(o.townButton);
    }

    // ---- gameplay -------------------------------------------------------------------------------
    {
        // Hidden first and filled afterwards: the race screen is put together while the menu is
        // the one showing.
        Shown(gameplay, false);
        GameObject* badge = Go(K::Image(gameplay, "LevelBadge", K::kTop, {-20, -130}, {290, 90},
                                        "pill", S::kNavyGlass));
        ui->levelNumberText.push_back(
            K::Label(badge, "Level", K::kStretch, {0, 2}, {-30, -14}, "LEVEL 1", 54, S::kWhite));

        o.retryButton = S::RoundIconButton(gameplay, "RetryButton", K::kTopLeft, {110, -130}, 110,
                                           S::kNavyGlass, "reload", [] {
                                               if (LEVELMANAGER::Instance)
                                                   LEVELMANAGER::Instance->ReloadLevel();
                                           });

        // Progress: one dot per racer between the start and the finish flag.
        GameObject* track = Go(
            K::Image(gameplay, "Progress", K::kTop, {0, -270}, {760, 26}, "pill", S::kNavyGlass));
        K::Image(track, "Start", {{0, 0.5f}, {0, 0.5f}}, {-30, 0}, {56, 56}, "circle", S::kWhite);
        K::Image(track, "Finish", {{1, 0.5f}, {1, 0.5f}}, {34, 26}, {76, 76}, "flag", S::kWhite);
        // Testing before the decrement keeps the unsigned index from wrapping: three racers give
        // 2, 1, 0, and an empty list gives no pass at all.
        for (size_t i = setup.racers.size(); i-- > 0;) {  // the player's dot drawn last, on top
            VehicleMainController* racer = setup.racers[i];
            const bool player = racer == setup.player;
            const float size = player ? 62.f : 44.f;
            GameObject* dot = Go(K::Image(track, "Dot" + std::to_string(i), K::kCenter, {-380, 0},
                                          {size, size}, "circle", S::kWhite));
            // Each dot in its racer's own colour; the player's is the big one marked "YOU".
            const auto* own = racer ? racer->GetComponent<RacerTint>() : nullptr;
            // The fill is inset by 8 or 6, so the white circle beneath shows as a rim. Without a
            // RacerTint the colour comes from the list of four, which starts again at the fifth
            // racer.
            K::FillImage(dot, "Fill", "circle",
                         own ? own->tint : kRacerColors[i % std::size(kRacerColors)],
                         player ? 8.f : 6.f);
            if (player)
                K::ShadowLabel(dot, "You", K::kTop, {0, 34}, {120, 40}, "YOU", 30, S::kWhite);
            auto* d = dot->AddComponent<DotDistanceCovered>();
            // The track is 760 wide, so 380 to either side of its centre are its two ends. Change
            // the width and these have to follow.
            d->lerpStartPos = {-380, 0, 0};
            d->lerpEndPos = {380, 0, 0};
            d->controller = racer;
            d->rect = dot->transform();
        }

        // The opponents' names above their heads: white on a dark plate that reads over sky
        // and road alike, marked with the racer's colour.
        for (VehicleMainController* racer : setup.racers) {
            if (!racer || racer == setup.player) continue;
            const auto* own = racer->GetComponent<RacerTint>();
            // Starts far outside the lower left corner, so the label is out of sight until it is
            // given a position.
            GameObject* label = Go(K::Element(gameplay, "Name_" + racer->gameObject()->name,
                                              K::kBottomLeft, {-1000, -1000}, {230, 62}));
            GameObject* plate =
                Go(K::Image(label, "Plate", K::kStretch, {0, 0}, {0, 0}, "pill", S::kNavyGlass));
            K::Image(plate, "Dot", {{0, 0.5f}, {0, 0.5f}}, {32, 0}, {36, 36}, "circle",
                     own ? own->tint : S::kWhite)
                ->raycastTarget = false;
            K::Label(plate, "Name", K::kStretch, {20, 0}, {-70, -10}, "", 38, S::kWhite);
            // Plates can lie over the controls of the race screen, so neither they nor their dots
            // may take touches.
            plate->GetComponent<engine::Image>()->raycastTarget = false;
            label->AddComponent<RacerNameLabel>()->racer = racer;
        }

        // The stripe jumps from above the screen into place when the race starts.
        GameObject* stripeTarget =
            Go(K::Element(gameplay, "StripeTarget", K::kCenter, {0, 520}, {860, 120}));
        // The stripe hangs under the root and its target under Gameplay. CashEffect takes over the
        // target's local position as it is, so the two parents must share origin and scale for the
        // stripe to land in the right place.
        engine::Image* stripe =
            K::Image(root, "Stripe", K::kCenter, {0, 1300}, {860, 120}, "pill", S::kOrange);
        // Created after the screens, the stripe would cover the panels; this puts it right in
        // front of Gameplay and behind the win panel and what follows.
        stripe->transform()->SetSiblingIndex(gameplay->transform()->GetSiblingIndex() + 1);
        K::ShadowLabel(Go(stripe), "Text", K::kStretch, {0, 2}, {-40, -10}, "TAP TO MORPH!", 66,
                       S::kWhite);
        auto* stripeEffect = Go(stripe)->AddComponent<CashEffect>();
        // Has to be set before CashEffect's OnEnable runs, which reads the destination from it.
        stripeEffect->obj = stripeTarget->transform();
        ui->stripeText = stripeEffect;
        auto* stripeFade = Go(stripe)->AddComponent<StripeFade>();
        stripeFade->group = Go(stripe)->AddComponent<engine::CanvasGroup>();
        // The delay before the jump plus its 0.8 s flight gives the moment the stripe is in place.
        stripeFade->landsAfter = UiManager::kStripeDelay + CashEffect::kJumpDuration;
        ui->stripeFade = stripeFade;

        // The form buttons, one per form; the course build shows the level's.
        GameObject* row =
            // Clear of a bottom banner ad (about 150 reference units tall).
            Go(K::Element(gameplay, "FormButtons", K::kBottomStretch, {0, 290}, {0, 250}));
        auto* layout = row->AddComponent<ButtonRow>();
        layout->maxSize = {200, 200};
        layout->spacing = 18;
        // Seven forms and more take two rows, so every button stays a thumb's size.
        layout->maxPerRow = 6;
        // As with the speed cards, each form gets a button in enum order, because FormButton uses
        // the enum value as the index.
        for (int t = 0; t < kVehicleTypeCount; ++t) {
            const auto type = static_cast<VehicleType>(t);
            engine::Button* b = K::Button(row, std::string("Form_") + ToString(type), K::kCenter,
                                          {0, 0}, {200, 200}, "rounded_large", S::kWhite, nullptr);
            auto* h = Go(b)->AddComponent<ShapeTransfromButtonHandler>();
            h->ButtonShape = type;
            h->player = setup.player;
            h->sprites = kRevealFrames;
            // HoverBoard goes to a handler method of its own and gets a video badge below; the
            // other forms share the plain tap.
            if (type == VehicleType::HoverBoard)
                b->onClick.AddListener([h] { h->OnCLickHOverBoard(); });
            else
                b->onClick.AddListener([h] { h->OnClickButton(); });
            // A gold ring round the button that moves on where the player is stuck (RaceFeel).
            GameObject* hint = Go(K::FillImage(Go(b), "Hint", "rounded_large", S::kGold, -14));
            // The negative inset lets the ring reach 14 units past the button's edge, where it
            // would widen the area that takes touches. The faces added next cover its middle.
            // RaceFeel finds it by the name "Hint", so the name must stay.
            hint->GetComponent<engine::Image>()->raycastTarget = false;
            Shown(hint, false);
            GameObject* notSelected =
                Go(K::FillImage(Go(b), "NotSelected", "rounded_large", Color::Hex(0x2B3A67), 7));
            GameObject* selected =
                Go(K::FillImage(Go(b), "Selected", "rounded_large", S::kOrange, 7));
            K::Image(selected, "Glow", K::kStretch, {0, 0}, {-24, -24}, "rounded_large",
                     Color::Hex(0xFFB347));
            // Both faces fill the same inset area and the later one lies on top, so hiding
            // Selected uncovers NotSelected.
            Shown(selected, false);
            h->NotSelected = notSelected;
            h->selected = selected;
            h->vehicle = K::Image(Go(b), "Vehicle", K::kStretch, {0, 6}, {-50, -50},
                                  S::IconOf(type), S::FormColor(type));
            // The form's own picture is switched off at first, while Reveal, laid over the same
            // area, starts on the first frame of the spin.
            h->vehicle->SetEnabled(false);
            h->animation = K::Image(Go(b), "Reveal", K::kStretch, {0, 6}, {-50, -50},
                                    kRevealFrames[0], Color{1, 1, 1, 0.55f});
            if (type == VehicleType::HoverBoard) {
                engine::Image* adBadge = K::Image(Go(b), "AdBadge", {{1, 1}, {1, 1}}, {-30, -30},
                                                  {84, 84}, "circle", S::kAd);
                S::DecorateRewarded(b, K::Image(Go(adBadge), "Video", K::kCenter, {0, 0}, {52, 52},
                                                "video", S::kWhite));
            }
            engine::Image* hand = K::Image(Go(b), "Hand", {{0.5f, 1}, {0.5f, 1}}, {30, 70},
                                           {150, 150}, "hand", S::kWhite);
            // Like the hand at START, it must not swallow the tap it points at.
            hand->raycastTarget = false;
            K::Bob(Go(hand), -26, 0.8f);
            h->hand = Go(hand);
            Shown(Go(hand), false);
            Shown(Go(b), false);
            o.formButtons.push_back(Go(b));
            o.formHandlers.push_back(h);
        }
    }

    // ---- tutorial hand over the form buttons ----------------------------------------------------
    {
        TutorialHandler* tutorial = setup.tutorial;
        // The scene's own handler is reused when there is one; otherwise one is made under the
        // interface root and goes with it.
        if (!tutorial)
            tutorial = GameObject::Create("TutorialHandler", root->transform())
                           ->AddComponent<TutorialHandler>();
        // A reused handler may hold entries from before, and the list has to match the buttons
        // just made.
        tutorial->buttons.clear();
        for (ShapeTransfromButtonHandler* h : o.formHandlers) tutorial->buttons.push_back(h);
        o.tutorial = tutorial;
    }

    // The panels receive o as well; whatever they record there must be in place before o is copied
    // into the handle below.
    RacePanels::BuildWinPanel(winPanel, ui, o);
    RacePanels::BuildVehiclePanel(vehiclePanel, setup, o);
    RacePanels::BuildSettingsPanel(settingsPanel, ui, settings, o);

    // ---- flying coins of the multiplied reward --------------------------------------------------
    {
        Shown(coins, false);
        // Six coins 0.1 s apart with a 0.8 s flight all land before the reload at 1.5 s.
        for (int i = 0; i < 6; ++i) {
            // Lays the six coins out in three columns at x -110, 0 and 110 and two rows at y -375
            // and -285.
            const float x = static_cast<float>((i % 3) * 110 - 110);
            const float y = -330.f + static_cast<float>((i / 3) * 90 - 45);
            engine::Image* coin = K::Image(coins, "Coin" + std::to_string(i), K::kCenter, {x, y},
                                           {90, 90}, "coin", S::kGold);
            coin->raycastTarget = false;
            auto* effect = Go(coin)->AddComponent<CashEffect>();
            // This local position is measured in the cash pill, so a coin lands on the HUD coin
            // only if it is a child of the pill when it jumps. cashAnimParent below names that
            // pill.
            effect->obj = hudCoin->transform();
            effect->Disable = true;
        }
        ui->cashAnimParent = hudCoin->transform()->parent()->gameObject();
    }

    // Comes after the form buttons and the stripe, as RaceFeel copies the setup and would keep an
    // empty list or a null fade.
    if (RaceVisualsWanted()) {
        RaceFeel::Setup feel;
        feel.player = setup.player;
        feel.racers = setup.racers;
        feel.buttons = o.formHandlers;
        feel.rig = setup.camera;
        feel.gameplay = gameplay;
        feel.stripe = ui->stripeFade;
        RaceFeel::Build(feel);
    }

    // Stores a copy, so anything put into o after this line would not reach users of the handle.
    root->AddComponent<RaceInterfaceHandle>()->objects = o;
    if (setup.bot) {
        // The race bot keeps choosing forms; starting the race is the start control's job.
        setup.bot->startsRace = false;
        SlowBotForScreenshots(setup.bot);
        RaceUiBot* hands = root->AddComponent<RaceUiBot>();
        // The hands get the controls before the bot gets its hook, so that the first press already
        // finds them.
        hands->Wire(o);
        WireFormTaps(setup.bot, hands);
    }
    return o;
}

namespace {
// Extensions are cleared with the other process statics, and so is this mark.
bool g_installed = false;
const engine::StaticReset::Entry kReset{"RaceInterfaceBuilder", [] { g_installed = false; }};
}  // namespace

void RaceInterfaceBuilder::Install() {
    // A second registration would run Build twice for one scene and leave two interfaces in it.
    if (g_installed) return;
    g_installed = true;
    // The interface's icons, for the renderer to draw.
    GameSprites::Register();
    SceneExtensions::Add<RaceSceneRefs>(
        SceneId::VehicleRace, [](SceneBuild& build, RaceSceneRefs& refs) {
            RaceInterfaceSetup setup;
            setup.player = refs.player;
            setup.racers = refs.racers;
            // Without a data manager both tables keep the setup's defaults. rewardedVehicles is
            // not filled here in either case, so its default applies too.
            if (refs.gameDataManager) {
                setup.vehicleData = refs.gameDataManager->vehicleData;
                setup.levels = refs.gameDataManager->levelData;
            }
            setup.tutorial = refs.tutorial;
            setup.bot = refs.bot;
            setup.camera = refs.camera;
            RaceInterfaceObjects o = Build(build.scene(), setup);
            // Written back so that later users of the scene's references find the interface. The
            // buttons and cards are still hidden at this point, and their lists are in enum order.
            refs.ui = o.ui;
            refs.buttons = o.formButtons;
            refs.speedUpgradeButtons = o.speedUpgradeButtons;
        });
}
