#pragma once
// Builds the whole interface of the dino scene onto the race BuildDinoRace made: the canvas
// with the main menu (gold, level, upgrade cards, play, settings), the race panel (species
// buttons, the racers' strip), the failed, progression, win and settings panels, the confetti,
// and with an autoplayed race the bot's hands (DinoUiBot), which tap play and every control
// the bot (DinoAutoplay) would otherwise bypass. Install() joins the dino scene's build.
#include <string>
#include <vector>

#include "dino_race/DinoEnums.h"
#include "dino_race/ui/DinoInterfaceSettings.h"

namespace engine {
class Button;
class GameObject;
class InputField;
}  // namespace engine
class DinoFeel;
class DinoSwitchingButton;
class DinoUpgradeCardHandler;
class GameplayPanelHandler;
class PanelManager;
class ProgressionPanelHandler;
class UIManager;
class WinPanelHandler;
struct DinoRaceRefs;

struct DinoInterfaceObjects {
    engine::GameObject* root = nullptr;
    UIManager* ui = nullptr;
    GameplayPanelHandler* gameplay = nullptr;
    WinPanelHandler* win = nullptr;
    ProgressionPanelHandler* progression = nullptr;
    PanelManager* failedPanel = nullptr;
    PanelManager* winPanel = nullptr;
    PanelManager* progressionPanel = nullptr;
    PanelManager* settingsPanel = nullptr;
    std::vector<DinoUpgradeCardHandler*> cards;
    std::vector<engine::Button*> cardButtons;  // the price button of each card

    engine::Button* playButton = nullptr;
    engine::Button* settingsButton = nullptr;
    engine::Button* reviveButton = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Button* claimButton = nullptr;     // progression: the species is unlocked
    engine::Button* continueButton = nullptr;  // progression: not yet
    engine::Button* collectButton = nullptr;
    engine::Button* soundToggle = nullptr;
    engine::Button* musicToggle = nullptr;
    engine::Button* vibrationToggle = nullptr;
    engine::Button* feedbackButton = nullptr;
    engine::Button* closeSettingsButton = nullptr;
    engine::InputField* nameField = nullptr;
    DinoFeel* feel = nullptr;  // a drawn race's effects (none headless)
};

class DinoInterfaceBuilder {
public:
    static DinoInterfaceObjects Build(DinoRaceRefs& refs,
                                      const DinoInterfaceSettings& settings = {});
    // Every dino scene built from now on gets the interface (a SceneExtensions entry taking
    // the race's DinoRaceRefs). Call once at start-up; idempotent.
    static void Install(const DinoInterfaceSettings& settings = {});
    // Reads dataDir/dino/ui.json and installs with it; false (every problem logged) when the
    // file is broken.
    static bool InstallFrom(const std::string& dataDir);
    // The interface of the live dino scene (null without one).
    static const DinoInterfaceObjects* Current();
};
