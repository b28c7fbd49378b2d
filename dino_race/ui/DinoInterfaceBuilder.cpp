/*
 * Assembles the dino scene's canvas in code and hands each widget to whatever drives it. Install
 * registers a scene callback that registers the species sprites, runs Build on the race's
 * DinoRaceRefs and then attaches a DinoInterfaceHandle, through which Current() finds the result.
 * Build creates the menu, race panel and pop-up panels under one root, and stores widget pointers
 * in the public fields of UIManager and the panel handlers, while buttons call back into those
 * objects through lambdas. The same pointers are gathered in DinoInterfaceObjects, which the
 * effects and the bot receive at the end, so those two steps must stay after the panels.
 */
#include "dino_race/ui/DinoInterfaceBuilder.h"

#include <string>

#include "boot/CameraController.h"
#include "dino_race/CurrencyCollector.h"
#include "dino_race/DataManager.h"
#include "dino_race/DinoAutoplay.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/DinoRaceBuilder.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoFeel.h"
#include "dino_race/ui/DinoRacerNameLabel.h"
#include "dino_race/ui/DinoSprites.h"
#include "dino_race/ui/DinoSwitchingButton.h"
#include "dino_race/ui/DinoUiBot.h"
#include "dino_race/ui/DinoUpgradeCardHandler.h"
#include "dino_race/ui/GameplayPanelHandler.h"
#include "dino_race/ui/PanelManager.h"
#include "dino_race/ui/ProgressionPanelHandler.h"
#include "dino_race/ui/UIManager.h"
#include "dino_race/ui/WinPanelHandler.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Transform.h"
#include "engine/data/DataErrors.h"
#include "engine/data/DataReader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game_ui/ButtonRow.h"
#include "game_ui/CanvasFit.h"
#include "game_ui/GameSprites.h"
#include "game_ui/GameUiStyle.h"
#include "game_ui/UiKit.h"
#include "scenes/SceneExtensions.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using K = UiKit;
using S = GameUiStyle;

namespace {

// Indexed by racer number modulo the array length, so with four colours a fifth racer (index 4)
// gets the first one again.
constexpr Color kRacerColors[] = {Color::Hex(0x2FC26B), Color::Hex(0xEB4D4B), Color::Hex(0x2F80ED),
                                  Color::Hex(0xF2C94C)};
constexpr Color kCard = Color::Hex(0xF4F7FF);
constexpr Color kTeal = Color::Hex(0x1E8C7E);

// Shorthand for getting from a component to its object. It dereferences without a check, so the
// component must not be null.
GameObject* Go(engine::Component* c) {
    return c->gameObject();
}

// The pieces of a new panel that callers need: `go` carries the handlers, `pm` opens and closes
// it, and `content` is the card that widgets are placed on.
struct Panel {
    GameObject* go;
    PanelManager* pm;
    GameObject* content;
};

// A panel: dimmer, a card of `size` in the middle, animated by its PanelManager.
Panel MakePanel(GameObject* root, const std::string& name, PanelType type, Vector2 size, Color card,
                float pauseGameDelay = 0.f) {
    GameObject* go = K::Object(root, name);
    // Created before the content, because later siblings are drawn over earlier ones: the dimmer
    // has to lie behind the card, and within the card the shadow behind the face.
    engine::Image* bg = K::Backdrop(go, 0.f);
    GameObject* content = Go(K::Element(go, "Content", K::kCenter, {0, 0}, size));
    K::Image(content, "Shadow", K::kCenter, {0, -14}, size, "rounded_large",
             Color::Hex(0x000000, 0.35f));
    K::FillImage(content, "Card", "rounded_large", card);
    auto* pm = go->AddComponent<PanelManager>();
    pm->panelCategory = type;
    pm->blackFadedBg = bg;
    // The manager gets the content rect and not `go`, so the dimmer and anything else put directly
    // under `go` stay outside the part it treats as the main panel.
    pm->mainPanelParent = content->GetComponent<engine::RectTransform>();
    pm->bgFade = 0.7f;
    pm->openTime = 0.35f;
    pm->closeTime = 0.25f;
    pm->pauseGameDelay = pauseGameDelay;
    // Panels start hidden. Callers go on adding widgets and handlers to the inactive object after
    // this returns.
    go->SetActive(false);
    return {go, pm, content};
}

// Puts a ribbon at the top of the card and returns the label on it. The label's parent is the
// ribbon, which the win panel relies on to find the title's texts.
engine::Text* Title(GameObject* content, const std::string& text, Color ribbon, float y) {
    GameObject* r = Go(K::Image(content, "Ribbon", K::kTop, {0, y}, {760, 150}, "pill", ribbon));
    return K::ShadowLabel(r, "Title", K::kStretch, {0, 4}, {-60, -24}, text, 80, S::kWhite);
}

// Points into the DinoInterfaceHandle of the live scene and owns nothing. It becomes null when
// that handle is destroyed or on a static reset, so callers should not keep the pointer beyond the
// scene.
const DinoInterfaceObjects* g_current = nullptr;

}  // namespace

const DinoInterfaceObjects* DinoInterfaceBuilder::Current() {
    return g_current;
}

// Builds the tree and returns plain pointers into it; the scene objects own the widgets. Calling
// this directly does not change Current(), since that is set by the handle Install adds. The
// player, camera and bot in `refs` may be null, in which case the parts that need them are left
// out.
DinoInterfaceObjects DinoInterfaceBuilder::Build(DinoRaceRefs& refs,
                                                 const DinoInterfaceSettings& settings) {
    // Lives until the function returns, so its scope spans both the AddComponent calls and the
    // field assignments that follow them.
    engine::AwakeBatch batch;
    DinoInterfaceObjects o;

    engine::RectTransform* rootRt = engine::RectTransform::Create("DinoUI");
    GameObject* root = Go(rootRt);
    o.root = root;
    root->AddComponent<engine::Canvas>()->sortingOrder = 10;
    root->AddComponent<CanvasFit>();
    // Many button lambdas below capture this raw pointer. That works because the buttons sit under
    // the same root object as the manager and go away with it.
    UIManager* ui = root->AddComponent<UIManager>();
    o.ui = ui;
    ui->contactMail = settings.contactMail;
    ui->postFinishDelay = settings.postFinishDelay;
    ui->showUpgradeCardsOnLev = settings.showUpgradeCardsOnLev;
    // Both states use the same shape, so swapping the sprite alone leaves a toggle's outline
    // unchanged.
    ui->toggleOnSprite = "pill";
    ui->toggleOffSprite = "pill";

    GameObject* menu = K::Object(root, "MainMenu");
    GameObject* gameplay = K::Object(root, "Gameplay");
    ui->mainMenuPanelGmObj = menu;

    // ---- main menu -------------------------------------------------------------------------
    {
        // First of two gold texts in this list; the win panel adds its own counter later. The
        // nullptr says that the pill's coin object is not wanted here.
        ui->cashCountTexts.push_back(
            S::CashPill(menu, "Gold", K::kTopRight, {-220, -130}, {330, 100}, nullptr));
        o.settingsButton = S::RoundIconButton(menu, "SettingsButton", K::kTopLeft, {110, -130}, 110,
                                              S::kNavyGlass, "gear", [ui] { ui->OpenSettings(); });
        GameObject* badge =
            Go(K::Image(menu, "LevelBadge", K::kTop, {0, -280}, {440, 110}, "pill", S::kNavyGlass));
        ui->levelCountTexts.push_back(
            K::Label(badge, "Level", K::kStretch, {0, 2}, {-40, -16}, "LEVEL 1", 68, S::kWhite));
        K::ShadowLabel(menu, "Title", K::kTop, {0, -440}, {960, 150}, "DINO DASH!", 120, S::kGold);
        K::ShadowLabel(menu, "Subtitle", K::kTop, {0, -560}, {900, 80}, "SWITCH TO WIN", 60,
                       S::kWhite);

        // Upgrade cards: three, the species with the lowest levels first.
        GameObject* group =
            Go(K::Element(menu, "DinoUpgraders", K::kBottomStretch, {0, 700}, {0, 420}));
        ui->dinoUpgraders = group;
        K::ShadowLabel(group, "Caption", K::kTop, {0, -10}, {800, 70}, "UPGRADE YOUR DINOS", 54,
                       S::kWhite);
        GameObject* row = Go(K::Element(group, "Row", K::kStretch, {0, -40}, {0, -80}));
        auto* layout = row->AddComponent<ButtonRow>();
        // At full size three cards and two gaps take 3 * 290 + 2 * 26 = 922 units of width. The
        // cards are all created at the centre and left for the row to place.
        layout->maxSize = {290, 340};
        layout->spacing = 26;
        for (int i = 0; i < 3; ++i) {
            GameObject* card =
                Go(K::Element(row, "Card" + std::to_string(i), K::kCenter, {0, 0}, {290, 340}));
            K::Image(card, "Shadow", K::kCenter, {0, -10}, {290, 340}, "rounded_large",
                     Color::Hex(0x000000, 0.3f));
            K::FillImage(card, "Face", "rounded_large", kCard);
            auto* h = card->AddComponent<DinoUpgradeCardHandler>();
            // The sprite name is empty because the species is not known yet. The level and price
            // strings below are likewise placeholders until the handler has a species to show.
            h->dinoImage = K::Image(card, "Dino", K::kCenter, {0, 60}, {128, 128}, "", kTeal);
            h->dinoImage->preserveAspect = true;
            h->levelText = K::Label(card, "Level", K::kCenter, {0, -40}, {260, 54}, "TO LEVEL 2",
                                    40, S::kNavy);
            // Buy and Ad share one handler method; the flag tells it how the upgrade is paid for,
            // false for gold and true for the ad.
            engine::Button* buy = K::Button(card, "Buy", K::kBottom, {0, 62}, {250, 86}, "pill",
                                            S::kGreen, [h] { h->UpgradeDino(false); });
            K::Image(Go(buy), "Coin", {{0, 0.5f}, {0, 0.5f}}, {44, 0}, {62, 62}, "coin", S::kGold);
            h->priceText =
                K::Label(Go(buy), "Price", K::kStretch, {28, 0}, {-90, -14}, "100", 48, S::kWhite);
            h->priceUpgrButton = Go(buy);
            // Occupies exactly the same rectangle as Buy, so just one of the two should be active
            // at a time. Buy is the one showing at first, and the handler holds both objects so
            // that it can swap them.
            engine::Button* ad = K::Button(card, "Ad", K::kBottom, {0, 62}, {250, 86}, "pill",
                                           S::kAd, [h] { h->UpgradeDino(true); });
            K::Image(Go(ad), "Video", K::kCenter, {0, 0}, {60, 60}, "video", S::kWhite);
            h->adButton = Go(ad);
            Go(ad)->SetActive(false);
            // Cards start hidden, so an unfilled card with placeholder texts does not show.
            card->SetActive(false);
            // `cards` and `cardButtons` grow together: entry i of one belongs to entry i of the
            // other.
            o.cards.push_back(h);
            o.cardButtons.push_back(buy);
        }

        o.playButton =
            S::WideButton(menu, "PlayButton", K::kBottom, {0, 300}, {600, 190}, S::kGreen, "PLAY",
                          100, "play", [ui] { ui->SetUpAndStartGameplayPanel(); });
        K::Pulse(Go(o.playButton), 1.06f, 1.2f);
    }

    // ---- race panel -------------------------------------------------------------------------
    {
        // The race panel and the menu share the canvas, so the race panel starts hidden while the
        // menu is up.
        gameplay->SetActive(false);
        auto* gp = gameplay->AddComponent<GameplayPanelHandler>();
        o.gameplay = gp;
        GameObject* track =
            Go(K::Image(gameplay, "Strip", K::kTop, {0, -200}, {760, 28}, "pill", S::kNavyGlass));
        K::Image(track, "Start", {{0, 0.5f}, {0, 0.5f}}, {-20, 0}, {50, 50}, "circle", S::kWhite);
        K::Image(track, "Finish", {{1, 0.5f}, {1, 0.5f}}, {36, 30}, {84, 84}, "flag", S::kWhite);
        // A zero-size element at the strip's centre, so icon positions are measured from the
        // middle. The strip is 760 wide and its left end is at -380, which puts the icons'
        // starting x of -340 just 40 units inside it.
        GameObject* icons = Go(K::Element(track, "Icons", K::kCenter, {0, 0}, {0, 0}));
        const auto& racers = refs.racers;
        // Sized up front because the loop fills it by index from the back. Entry n therefore still
        // matches racers[n], although the icons are created in reverse. With four racers n runs 3,
        // 2, 1, 0; with none the body is skipped, as the test comes before the decrement.
        gp->dinoIconsRTs.resize(racers.size());
        // The player's icon drawn last, on top.
        for (size_t n = racers.size(); n-- > 0;) {
            GameObject* icon = Go(K::Image(icons, "Racer" + std::to_string(n), K::kCenter,
                                           {-340, 0}, {84, 84}, "circle", S::kWhite));
            K::FillImage(icon, "Fill", "circle", kRacerColors[n % std::size(kRacerColors)], 7);
            K::Image(icon, "Dino", K::kCenter, {0, 2}, {58, 58}, "dino", S::kWhite);
            gp->dinoIconsRTs[n] = icon->GetComponent<engine::RectTransform>();
        }

        // The player's name above its racer.
        if (MainController* player = refs.player) {
            // White on a dark plate, as the vehicle race's names: it reads over sky and ground.
            GameObject* plate = Go(K::Image(gameplay, "PlayerName", K::kBottomLeft, {-1000, -1000},
                                            {250, 60}, "pill", S::kNavyGlass));
            // The plate is created far outside the bottom-left corner, so it is out of view until
            // it is moved to its racer. It must not catch taps, because it can pass over things
            // the player needs to press.
            plate->GetComponent<engine::Image>()->raycastTarget = false;
            engine::Text* name =
                K::Label(plate, "Name", K::kStretch, {0, 0}, {-36, -10}, "", 38, S::kWhite);
            // The player writes the name into this text, while the component added next ties the
            // plate to the same racer.
            player->playerNameText = name;
            plate->AddComponent<DinoRacerNameLabel>()->racer = player;
        }

        GameObject* grid =
            Go(K::Element(gameplay, "SwitchingButtons", K::kBottomStretch, {0, 260}, {0, 260}));
        auto* row = grid->AddComponent<ButtonRow>();
        row->maxSize = {220, 220};
        row->spacing = 22;
        gp->switchingButtonGrid = grid;
        // A factory instead of a finished widget: the panel handler calls it with a parent
        // whenever it needs another species button, so nothing here fixes how many there are. It
        // captures nothing and can safely run long after Build has returned.
        gp->switchingButtonPrefab = [](engine::Transform* parent) -> DinoSwitchingButton* {
            GameObject* p = parent->gameObject();
            // Made without a click action because the handler that should receive the click does
            // not exist yet. It is added to the button's object next, and the listener is attached
            // once there is a pointer to capture.
            engine::Button* b = K::Button(p, "DinoButton", K::kCenter, {0, 0}, {220, 220},
                                          "rounded_large", Color::Hex(0xFFFFFF), nullptr);
            auto* h = Go(b)->AddComponent<DinoSwitchingButton>();
            b->onClick.AddListener([h] { h->OnClick(); });
            h->selectedSprite = "rounded_large";
            h->deselectedSprite = "rounded";
            // Set up deselected: a button that is not selected keeps this look.
            h->bgImage = K::FillImage(Go(b), "Bg", h->deselectedSprite, h->deselectedColor, 8);
            // The background, icon and ring lie over the button's own image. With raycasts off
            // they let taps through to the button beneath.
            h->bgImage->raycastTarget = false;
            h->iconImage = K::Image(Go(b), "Icon", K::kStretch, {0, 4}, {-40, -40}, "", S::kWhite);
            h->iconImage->preserveAspect = true;
            h->iconImage->raycastTarget = false;
            // The gold ring of a species made for what the player is stuck at (DinoFeel).
            engine::Image* hint =
                K::Image(Go(b), "Hint", K::kCenter, {0, 0}, {250, 250}, "ring", S::kGold);
            // At 250 against the button's 220, the ring reaches 15 units beyond each edge, so
            // without this it would also take taps in the gaps between neighbours.
            hint->raycastTarget = false;
            Go(hint)->SetActive(false);
            return h;
        };
    }

    // ---- failed panel -------------------------------------------------------------------------
    {
        // The one panel that passes a pause delay; the others use the default of 0.
        Panel p = MakePanel(root, "FailedPanel", PanelType::Failed, {860, 900}, kCard,
                            settings.failedPauseDelay);
        ui->levelFailedPanel = p.pm;
        o.failedPanel = p.pm;
        Title(p.content, "OOPS!", S::kRed, 60);
        K::Image(p.content, "Skull", K::kCenter, {0, 170}, {260, 260}, "dino",
                 Color::Hex(0x9AA3B5));
        K::Label(p.content, "Why", K::kCenter, {0, -10}, {760, 80}, "The landslide got you!", 52,
                 S::kNavy);
        o.reviveButton =
            S::WideButton(p.content, "ReviveButton", K::kCenter, {0, -160}, {560, 150}, S::kGreen,
                          "REVIVE", 76, "heart", [ui] { ui->ReviveRequest(false); });
        o.restartButton =
            S::WideButton(p.content, "RestartButton", K::kCenter, {0, -330}, {460, 120}, S::kBlue,
                          "RESTART", 60, "reload", [ui] { ui->Restart(); });
        // Listed from top to bottom as they stand on the card, revive before restart.
        p.pm->sequentialPopupRTs = {Go(o.reviveButton)->GetComponent<engine::RectTransform>(),
                                    Go(o.restartButton)->GetComponent<engine::RectTransform>()};
    }

    // ---- progression panel ----------------------------------------------------------------------
    {
        Panel p = MakePanel(root, "ProgressionPanel", PanelType::Progression, {860, 1000}, kCard);
        o.progressionPanel = p.pm;
        auto* h = p.go->AddComponent<ProgressionPanelHandler>();
        o.progression = h;
        Title(p.content, "NEW DINO", S::kOrange, 70);
        // The silhouette and the coloured picture share the same rectangle, and the coloured one
        // is created second so that it covers the dark one.
        h->silhouetteImage = K::Image(p.content, "Silhouette", K::kCenter, {0, 150}, {440, 440}, "",
                                      Color::Hex(0x2B3A67));
        h->progressionImage =
            K::Image(p.content, "Progress", K::kCenter, {0, 150}, {440, 440}, "", S::kOrange);
        // Filled vertically, the coloured picture shows just a part of its height: at a fill of
        // 0.4 the lower or upper 40% is in colour and the silhouette shows through the rest.
        h->progressionImage->type = engine::Image::Type::Filled;
        h->progressionImage->fillMethod = engine::Image::FillMethod::Vertical;
        h->nameText =
            K::Label(p.content, "Name", K::kCenter, {0, -110}, {700, 70}, "", 56, S::kNavy);
        GameObject* pct =
            Go(K::Image(p.content, "Percent", K::kCenter, {0, -210}, {300, 100}, "pill", S::kNavy));
        h->percentText = K::Label(pct, "Text", K::kStretch, {0, 2}, {-30, -14}, "0%", 64, S::kGold);
        // Claim and Continue lie in the same place and both close the panel. They differ in which
        // one the handler shows: Claim for an unlocked species, Continue while progress is still
        // running.
        o.claimButton =
            S::WideButton(p.content, "ClaimButton", K::kCenter, {0, -370}, {520, 140}, S::kGreen,
                          "CLAIM", 72, "check", [ui] { ui->CloseProgressionPanel(); });
        o.continueButton =
            S::WideButton(p.content, "ContinueButton", K::kCenter, {0, -370}, {520, 140}, S::kBlue,
                          "CONTINUE", 66, "arrow_right", [ui] { ui->CloseProgressionPanel(); });
        h->claimButton = Go(o.claimButton);
        h->noThanksButton = Go(o.continueButton);
        // Just Continue is held back by the late pop; Claim is not registered for it.
        p.pm->latePopObjRT = Go(o.continueButton)->GetComponent<engine::RectTransform>();
        p.pm->latePopTime = 0.6f;
    }

    // ---- win panel ---------------------------------------------------------------------------
    {
        Panel p = MakePanel(root, "WinPanel", PanelType::Win, {880, 1180}, kCard);
        o.winPanel = p.pm;
        auto* h = p.go->AddComponent<WinPanelHandler>();
        o.win = h;
        engine::Text* title = Title(p.content, "YOU WIN!", S::kGreen, 70);
        // Titles, trophy sprites and trophy colours are parallel lists, one entry per place with
        // first place at index 0. Change them together.
        h->titles = {"YOU WIN!", "2ND PLACE", "3RD PLACE"};
        for (engine::Text* t :
             Go(title)->transform()->parent()->gameObject()->GetComponentsInChildren<engine::Text>(
                 true))
            h->titleTexts.push_back(t);
        // Must give at least one sprite, since the first is read right below as the initial
        // picture. The loop above collects the texts under the ribbon, not just the returned
        // label, so that a new title reaches whatever copies make up the shadowed label.
        h->trophiesSprites = DinoSprites::Trophies();
        h->trophyColors = {S::kGold, Color::Hex(0xC9D3E3), Color::Hex(0xE0955E)};
        h->trophyImage = K::Image(p.content, "Trophy", K::kCenter, {0, 300}, {300, 300},
                                  h->trophiesSprites[0], S::kGold);

        GameObject* reward =
            Go(K::Image(p.content, "Reward", K::kCenter, {0, 80}, {420, 110}, "pill", S::kNavy));
        h->normalRewardGoldRt =
            K::Image(reward, "Gold", {{0, 0.5f}, {0, 0.5f}}, {60, 0}, {96, 96}, "coin", S::kGold)
                ->rectTransform();
        h->levelRewardText =
            K::Label(reward, "Amount", K::kStretch, {40, 0}, {-140, -14}, "150", 72, S::kWhite);

        // The multiplier dial: zones over a pointer swinging about its foot.
        GameObject* dial = Go(K::Element(p.content, "Dial", K::kCenter, {0, -120}, {700, 100}));
        struct Zone {
            float x, w;
            const char* label;
            Color c;
        };
        // Centre and width of each zone, chosen so that neighbours touch: the left x1.5 covers
        // -350 to -230, x2 goes on to -120, x2.5 to -30, and x3 spans -30 to 30. Mirrored, this
        // fills the dial's 700 units. Nothing in this table is passed to the handler, so editing
        // it changes the picture and not the reward.
        const Zone zones[] = {{-290, 120, "x1.5", S::kRed}, {-175, 110, "x2", S::kOrange},
                              {-75, 90, "x2.5", S::kGold},  {0, 60, "x3", S::kGreen},
                              {75, 90, "x2.5", S::kGold},   {175, 110, "x2", S::kOrange},
                              {290, 120, "x1.5", S::kRed}};
        for (const Zone& z : zones) {
            // Drawn 6 units narrower than its zone, which leaves a 6 unit gap between neighbours.
            // The mirrored zones carry the same object name, so a name does not identify one
            // segment.
            engine::Image* seg = K::Image(dial, std::string("Zone") + z.label, K::kCenter, {z.x, 0},
                                          {z.w - 6, 90}, "rounded_small", z.c);
            K::Label(Go(seg), "Label", K::kStretch, {0, 0}, {-6, -30}, z.label, 34, S::kWhite);
        }
        engine::RectTransform* pivot =
            K::Element(p.content, "Pointer", K::kCenter, {0, -300}, {40, 40});
        // The needle is 210 tall and centred 105 above the pivot, so its foot sits on the pivot
        // and turning the pivot swings it like a hand. Upright, its tip is at -300 + 210 = -90,
        // inside the dial's band from -165 to -75. A new length needs a new offset of half that
        // length.
        K::Image(Go(pivot), "Needle", K::kCenter, {0, 105}, {20, 210}, "pill", S::kNavy);
        K::Image(Go(pivot), "Hub", K::kCenter, {0, 0}, {64, 64}, "circle", S::kNavy);
        h->pointerRotator = pivot;
        h->rotationSpeed = 6.f;
        GameObject* bonus = Go(K::Image(p.content, "Bonus", K::kCenter, {0, -380}, {380, 76},
                                        "pill", Color::Hex(0xDDE3F0)));
        K::Image(bonus, "Gold", {{0, 0.5f}, {0, 0.5f}}, {44, 0}, {60, 60}, "coin", S::kGold);
        h->multipliedText =
            K::Label(bonus, "Amount", K::kStretch, {30, 0}, {-100, -14}, "0", 50, S::kNavy);
        h->_multipliedRewardGoldRt = bonus->GetComponent<engine::RectTransform>();

        o.collectButton =
            S::WideButton(p.content, "CollectButton", K::kCenter, {0, -500}, {540, 150}, S::kGreen,
                          "COLLECT", 76, "coin", [h] { h->CollectNormalReward(); });
        p.pm->sequentialPopupRTs = {h->trophyImage->rectTransform(),
                                    reward->GetComponent<engine::RectTransform>()};
        p.pm->latePopObjRT = Go(o.collectButton)->GetComponent<engine::RectTransform>();
        p.pm->latePopTime = 0.9f;

        // The gold counter the coins fly to, and the coins.
        GameObject* fx = K::Object(p.go, "Coins");
        // Filled in by CashPill through the pointer passed to it, then used below as the target
        // the coins fly to. The "Coins" object hangs on the panel itself and comes after the card,
        // so the coins are drawn over the card.
        GameObject* goldCoin = nullptr;
        engine::Text* gold =
            S::CashPill(fx, "Gold", K::kTopRight, {-220, -130}, {330, 100}, &goldCoin);
        // The same text is in the manager's list and in the coin callback below, so a change to
        // how gold is shown has to consider both writers.
        ui->cashCountTexts.push_back(gold);
        h->goldCounterText = gold;
        h->goldCounterRt = goldCoin->GetComponent<engine::RectTransform>();
        auto* cc = fx->AddComponent<CurrencyCollector>();
        // The coins and both end points share this container, so their positions are in one
        // coordinate space. Both points start at its centre and need real positions before the
        // coins fly.
        cc->poolContainer = Go(K::Element(fx, "Pool", K::kCenter, {0, 0}, {0, 0}));
        cc->startingPoint = K::Element(cc->poolContainer, "From", K::kCenter, {0, 0}, {10, 10});
        cc->endingPoint = K::Element(cc->poolContainer, "To", K::kCenter, {0, 0}, {10, 10});
        cc->currencyPfb = [](engine::Transform* parent) {
            engine::Image* coin = K::Image(parent->gameObject(), "Coin", K::kCenter, {0, 0},
                                           {80, 80}, "coin", S::kGold);
            coin->raycastTarget = false;
            return Go(coin);
        };
        // The counter counts up as the coins land, from the gold before this race's reward.
        cc->onOneCurrencyMoved.push_back([cc, gold](int before) {
            // The total must already include this race's reward, because the reward is subtracted
            // to get the starting value. With 650 gold, a reward of 150 and 10 coins, the first
            // landing (before = 0) shows 500 + 15 = 515 and the last (before = 9) shows 650.
            // Multiplying before dividing keeps the rounding small and makes the last step exact.
            const int total = DinoProgress::Gold();
            const int reward = LevelManager::Instance ? LevelManager::Instance->leveRewardValue : 0;
            // Keeps the division below from dividing by zero when no coins were spawned.
            const int n = std::max(cc->spawnCount, 1);
            gold->text = std::to_string(total - reward + reward * (before + 1) / n);
        });
        // The handler gets the collector's own start point, so moving it there moves where the
        // coins set out.
        h->currencyCollectionStartingPoint = cc->startingPoint;
    }

    // ---- settings panel
    // ---------------------------------------------------------------------------
    {
        Panel p = MakePanel(root, "SettingsPanel", PanelType::Settings, {860, 1120}, kCard);
        o.settingsPanel = p.pm;
        ui->settingsPanel = p.pm;
        Title(p.content, "SETTINGS", S::kBlue, 70);
        // Builds one settings row and returns its button. It captures by reference, which is fine
        // because it is called just within this block; `fn` names the UIManager method that the
        // row switches.
        auto toggle = [&](const char* name, float y, const char* icon, const char* caption,
                          void (UIManager::*fn)(engine::Image*)) {
            K::Image(p.content, std::string(name) + "Icon", K::kCenter, {-300, y}, {96, 96}, icon,
                     S::kNavy);
            K::Label(p.content, std::string(name) + "Caption", K::kCenter, {-60, y}, {360, 80},
                     caption, 54, S::kNavy, true, engine::TextAnchor::MiddleLeft);
            engine::Button* b = K::Button(p.content, name, K::kCenter, {270, y}, {190, 96}, "pill",
                                          S::kGreen, nullptr);
            K::Label(Go(b), "State", K::kStretch, {0, 0}, {-20, -20}, "ON", 40, S::kWhite);
            // Starts on the right to match "ON": at x = 47 with a radius of 39 its edge is at 86,
            // which leaves 9 units to the button's edge at 95.
            engine::Image* knob =
                K::Image(Go(b), "Knob", K::kCenter, {47, 0}, {78, 78}, "circle", S::kWhite);
            knob->raycastTarget = false;
            engine::Image* look = b->GetComponent<engine::Image>();
            // This listener outlives the block, so it copies its three pointers instead of
            // capturing by reference. `look` is the button's own pill image, handed over so that
            // the method can restyle the toggle that was pressed.
            b->onClick.AddListener([ui, fn, look] { (ui->*fn)(look); });
            ui->toggleButtons.push_back(b);
            return b;
        };
        // The call order also sets the order in ui->toggleButtons: sound, music, vibration. Insert
        // a new row with care if code goes by index there.
        o.soundToggle = toggle("SoundToggle", 300, "sound_on", "SOUND", &UIManager::SoundToggle);
        o.musicToggle = toggle("MusicToggle", 170, "music", "MUSIC", &UIManager::MusicToggle);
        o.vibrationToggle =
            toggle("VibrationToggle", 40, "vibration", "VIBRATION", &UIManager::HapticsToggle);

        K::Label(p.content, "NameCaption", K::kCenter, {0, -70}, {700, 60}, "YOUR NAME", 44,
                 S::kGrey);
        engine::Image* box = K::Image(p.content, "NameField", K::kCenter, {0, -150}, {620, 100},
                                      "rounded", Color::Hex(0xDDE3F0));
        auto* field = Go(box)->AddComponent<engine::InputField>();
        // The typed text and the placeholder fill the same area of the box, so the field has to
        // show one or the other.
        field->textComponent =
            K::Label(Go(box), "Text", K::kStretch, {0, 0}, {-40, -16}, "", 54, S::kNavy, true);
        field->placeholder = K::Label(Go(box), "Placeholder", K::kStretch, {0, 0}, {-40, -16},
                                      "Tap to type", 50, S::kGrey, false);
        field->characterLimit = 20;
        ui->playerNameInpF = field;
        o.nameField = field;

        o.feedbackButton =
            S::WideButton(p.content, "FeedbackButton", K::kCenter, {0, -290}, {480, 110},
                          S::kOrange, "FEEDBACK", 56, "info", [ui] { ui->Feedback(); });
        ui->versionText =
            K::Label(p.content, "Version", K::kBottom, {0, 50}, {600, 50}, "", 36, S::kGrey, false);
        // Copies the manager pointer out of `p`, which is a local that ends with this block. It
        // closes the panel directly, without going through UIManager.
        o.closeSettingsButton =
            S::RoundIconButton(p.content, "CloseButton", K::kTopRight, {-30, -30}, 110, S::kRed,
                               "cross", [pm = p.pm] { pm->ClosePanel(); });
    }

    // ---- confetti at the finish, in front of the camera
    // ------------------------------------------
    if (refs.camera) {
        // A child of the camera and not of the canvas, so it stays 6 units ahead and 1.5 below as
        // the camera moves, and it is not removed along with the interface root.
        GameObject* c = GameObject::Create("LevelEndingConfetti", refs.camera->transform());
        c->transform()->SetLocalPosition({0.f, -1.5f, 6.f});
        auto* ps = c->AddComponent<engine::ParticleSystem>();
        // Waits to be played explicitly. With a rate of 0 the particles come from the two bursts
        // alone, 120 at once and 80 after 0.4 seconds, and the last are gone by about 0.4 + 2.5 =
        // 2.9 seconds.
        ps->playOnAwake = false;
        ps->duration = 1.5f;
        ps->rateOverTime = 0.f;
        ps->bursts = {{0.f, 120}, {0.4f, 80}};
        ps->shape = engine::ParticleSystem::Shape::Cone;
        ps->shapeAngle = 35.f;
        ps->startSpeedMin = 6.f;
        ps->startSpeedMax = 10.f;
        ps->startLifetimeMin = 1.5f;
        ps->startLifetimeMax = 2.5f;
        ps->startSizeMin = 0.08f;
        ps->startSizeMax = 0.16f;
        ps->gravityModifier = 0.6f;
        ps->drag = 0.8f;
        ps->startColorA = Color::Hex(0xFFC93C);
        ps->startColorB = Color::Hex(0x2F80ED);
        ps->endTint = {1, 1, 1, 0.6f};
        ui->levelEndingConfetti = ps;
    }

    if (refs.drawn) {
        // Reads panel pointers out of `o`, so it has to follow the blocks that set them. When the
        // race is not drawn, o.feel stays null and users of it must check.
        DinoFeel::Setup feel;
        feel.player = refs.player;
        feel.racers = refs.racers;
        feel.gameplay = o.gameplay;
        feel.rig = refs.camera;
        feel.canvas = root;
        feel.panels = {o.failedPanel, o.progressionPanel, o.winPanel};
        o.feel = DinoFeel::Build(feel);
    }

    if (refs.bot) {
        // Comes last so that `o` is already filled in, effects included, when the bot's hands are
        // wired to the controls.
        DinoUiBot* hands = root->AddComponent<DinoUiBot>();
        hands->Wire(o, refs.bot);
    }
    return o;
}

namespace {
// Set by the first Install and cleared by the static reset below, after which Install can register
// again.
bool g_installed = false;
// Also clears the selected species button, a static of another class that would otherwise keep
// pointing at a button from before the reset.
const engine::StaticReset::Entry kReset{"DinoInterfaceBuilder", [] {
                                            g_installed = false;
                                            g_current = nullptr;
                                            DinoSwitchingButton::_selectedButton = nullptr;
                                        }};

// Turns the data rows into a table indexed by species. A species without a row keeps an empty
// list, a later duplicate replaces the earlier one, and a type outside the range is skipped; a
// negative one becomes a huge size_t and fails the same test. The order icon, progress,
// silhouette, card is what DinoSprites::Register receives, so keep it.
std::vector<std::vector<std::string>> SpriteNames(const std::vector<DinoSpritesData>& sprites) {
    std::vector<std::vector<std::string>> names(kDinoTypeCount);
    for (const DinoSpritesData& s : sprites) {
        const auto i = static_cast<size_t>(s.dinoType);
        if (i < names.size())
            names[i] = {s.iconSprite, s.progImage, s.progSilhouette, s.upgradeCardImage};
    }
    return names;
}

// Keeps Current() pointing at the live scene's interface.
class DinoInterfaceHandle : public engine::MonoBehaviour {
public:
    // A copy held inside the component, giving Current() storage that lasts as long as the root.
    // Awake publishes its address and not its contents, so it does not matter that the contents
    // are assigned after AddComponent.
    DinoInterfaceObjects objects;
    void Awake() override { g_current = &objects; }
    void OnDestroy() override {
        // Clears the pointer just if it is still this handle's. If the next scene's handle wakes
        // before the old one is destroyed, the newer pointer survives.
        if (g_current == &objects) g_current = nullptr;
    }
};
}  // namespace

// Problems are collected while reading and checked before installing, so a broken file installs
// nothing. True means the file was read well; if an earlier Install is in force, its settings
// stay.
bool DinoInterfaceBuilder::InstallFrom(const std::string& dataDir) {
    DinoInterfaceSettings settings;
    engine::DataErrors errors;
    engine::DataReader::ReadFile(dataDir + "/" + DinoInterfaceSettings::kFile, errors,
                                 [&](engine::DataReader& doc) { settings.Read(doc); });
    if (!errors.ok()) {
        engine::Debug::LogError(errors.Format());
        return false;
    }
    Install(settings);
    return true;
}

// The first call wins: later ones return at once and their settings are ignored, even if they
// differ.
void DinoInterfaceBuilder::Install(const DinoInterfaceSettings& settings) {
    if (g_installed) return;
    g_installed = true;
    GameSprites::Register();
    // The callback runs at later scene builds, so it keeps its own copy of the settings; a
    // reference to the caller's object could be dangling by then.
    SceneExtensions::Add<DinoRaceRefs>(
        SceneId::DinoRace, [settings](SceneBuild&, DinoRaceRefs& refs) {
            // Sprites are registered before Build, which already asks DinoSprites for the trophies
            // and creates widgets by sprite name.
            if (refs.dataManager)
                DinoSprites::Register(SpriteNames(refs.dataManager->dinoSpritesData));
            // An outer batch around Build's own, so that adding the handle and filling its objects
            // fall within the same scope as the build.
            engine::AwakeBatch batch;
            DinoInterfaceObjects o = Build(refs, settings);
            o.root->AddComponent<DinoInterfaceHandle>()->objects = o;
        });
}
