#pragma once
// Builds the whole interface of the vehicle race scene: the canvas with the menu, the gameplay
// row of form buttons and progress dots, the win panel, the rewarded vehicle panel and the
// settings panel, plus the scene's AudioManager, settings handler, tutorial hand and the
// process's HapticsManager. The race scene builder calls it once, after it has created the
// racers and before LEVELMANAGER starts, and hands the returned buttons to LEVELMANAGER and
// the tutorial handler to the player:
//
//   RaceInterfaceSetup ui;
//   ui.player = player;
//   ui.racers = {player, ai1, ai2, ai3};
//   ui.levels = &levelTable;        // the rewarded vehicles' unlock levels come from it
//   ui.tutorial = tutorialHandler;
//   RaceInterfaceObjects o = RaceInterfaceBuilder::Build(scene, ui);
//   levelManager->buttons = o.formButtons;
//   levelManager->speedUpgradeButtons = o.speedUpgradeButtons;
//
// The race scene does exactly this through SceneExtensions once Install() has run.
// Everything is created inside an AwakeBatch (nested in the caller's), so references are wired
// before any Awake runs.
#include <vector>

#include "vehicle_race/RaceEnums.h"

namespace engine {
class Button;
class GameObject;
class Scene;
}  // namespace engine

class ArrowMultiplier;
class CameraController;
class RaceAutoplay;
class AudioManager;
class RewardedPanelHandler;
class SettingsHandlerSOUND_HAPTICS;
class ShapeTransfromButtonHandler;
class SpeedUpgradeButtonHandler;
class TutorialHandler;
class UiManager;
class VehicleMainController;
struct NewLevelDataSO;
struct VehicleDataSO;

struct RaceInterfaceSetup {
    VehicleMainController* player = nullptr;
    // Every racer, the player first: one progress dot each.
    std::vector<VehicleMainController*> racers;
    VehicleDataSO* vehicleData = nullptr;  // default: the process's shared table
    const NewLevelDataSO* levels = nullptr;
    // The rewarded vehicles in unlock order; empty: the builder's own list.
    std::vector<VehicleType> rewardedVehicles;
    // The scene's tutorial hand controller; the builder gives it the form buttons (and makes
    // one when there is none).
    TutorialHandler* tutorial = nullptr;
    // The race bot of an autoplayed run: the interface then adds its own bot (RaceUiBot), which
    // taps start instead of the race bot starting the race directly.
    RaceAutoplay* bot = nullptr;
    // The race camera: the race's effects kick it, widen it at speed and let it follow
    // through the finish (only when the race is drawn).
    CameraController* camera = nullptr;
};

struct RaceInterfaceObjects {
    engine::GameObject* root = nullptr;  // the canvas object
    UiManager* ui = nullptr;
    AudioManager* audio = nullptr;
    SettingsHandlerSOUND_HAPTICS* settings = nullptr;
    TutorialHandler* tutorial = nullptr;
    ArrowMultiplier* arrow = nullptr;
    RewardedPanelHandler* rewardedPanel = nullptr;
    // One per form, in VehicleType value order, hidden until the course build shows them.
    std::vector<engine::GameObject*> formButtons;
    std::vector<engine::GameObject*> speedUpgradeButtons;
    std::vector<ShapeTransfromButtonHandler*> formHandlers;
    std::vector<SpeedUpgradeButtonHandler*> speedHandlers;

    // The controls a person taps (the autoplay bot and the tests tap them too).
    engine::Button* startButton = nullptr;
    engine::Button* townButton = nullptr;
    engine::Button* settingsButton = nullptr;
    engine::Button* retryButton = nullptr;
    engine::Button* claimButton = nullptr;
    engine::Button* noThanksButton = nullptr;
    engine::Button* vehicleClaimButton = nullptr;
    engine::Button* vehicleNoThanksButton = nullptr;
    engine::Button* soundToggle = nullptr;
    engine::Button* hapticToggle = nullptr;
    engine::Button* musicToggle = nullptr;
    engine::Button* privacyButton = nullptr;
    engine::Button* closeSettingsButton = nullptr;

    // The form button of a type (nullptr for a value outside the table).
    ShapeTransfromButtonHandler* FormButton(VehicleType type) const;
    SpeedUpgradeButtonHandler* SpeedButton(VehicleType type) const;
};

class RaceInterfaceBuilder {
public:
    static RaceInterfaceObjects Build(engine::Scene& scene, const RaceInterfaceSetup& setup);
    // Joins the race scene's build (a SceneExtensions entry): every race scene built from now
    // on gets the interface. Call once at start-up, before the first scene loads; idempotent.
    static void Install();

    // The speed one upgrade adds, for every form (units per second).
    static constexpr float kSpeedUpgrade = 0.6f;
};
