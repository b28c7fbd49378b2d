#pragma once
// The dino scene's interface controller: the main menu, the race panel, the failed, progression,
// win and settings panels and the upgrade cards. It is the race's interface
// (DinoRaceInterface::current) while it lives. After the finish: confetti, then the progression
// panel (postFinishDelay seconds later), then the win panel. The won gold is added to
// "UserGoldBars" once per race, at the finish. The settings toggles are stored ("DinoSound",
// "DinoMusic", "DinoVibration", 1 or 0, on when absent) and applied when the scene starts.
#include <string>
#include <vector>

#include "dino_race/DinoEnums.h"
#include "dino_race/DinoRaceInterface.h"
#include "dino_race/ui/DinoUpgradeCardHandler.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class ParticleSystem;
class Text;
}  // namespace engine
class GameplayPanelHandler;
class MainController;
class PanelManager;
class ProgressionPanelHandler;
class WinPanelHandler;

class UIManager : public engine::MonoBehaviour, public DinoRaceInterface {
public:
    static inline UIManager* instance = nullptr;

    static constexpr const char* kSoundKey = "DinoSound";
    static constexpr const char* kMusicKey = "DinoMusic";
    static constexpr const char* kVibrationKey = "DinoVibration";
    static constexpr const char* kNameKey = "DinoPlayerName";

    std::vector<engine::Button*> toggleButtons;  // sound, music, vibration
    std::vector<engine::Text*> cashCountTexts, levelCountTexts;
    std::string toggleOnSprite, toggleOffSprite;
    engine::Text* versionText = nullptr;
    engine::InputField* playerNameInpF = nullptr;
    engine::ParticleSystem* levelEndingConfetti = nullptr;
    bool soundAllowed = true, hapticsAllowed = true;
    engine::GameObject* mainMenuPanelGmObj = nullptr;
    engine::GameObject* dinoUpgraders = nullptr;
    GameplayPanelHandler* _gameplayPanelHandler = nullptr;
    ProgressionPanelHandler* _progressionPanelHandler = nullptr;
    WinPanelHandler* _winPanelHandler = nullptr;
    PanelManager* levelFailedPanel = nullptr;
    PanelManager* settingsPanel = nullptr;
    int playerRacePositionIndex = 1;
    int showUpgradeCardsOnLev = 1;
    std::vector<DinoUpgradeCardHandler*> _dinoUpgradeCardHandlers;
    std::vector<DinoUpgradeData> pendingDinoDatas;
    std::vector<DinoType> _currentActivatedDinoTypes;
    std::vector<MainController*> _mainControllers;
    std::string contactMail = "support@morphway.games";  // the feedback control's address
    float postFinishDelay = 1.6f;  // seconds of confetti before the progression panel

    // Buttons and scene events.
    void SetUpAndStartGameplayPanel();
    void ReviveRequest(bool watchAd);
    void Revive();
    void Restart();
    void OpenWinPanel();
    void CloseProgressionPanel();
    void SoundToggle(engine::Image* look);
    void MusicToggle(engine::Image* look);
    void HapticsToggle(engine::Image* look);
    void Feedback();
    void RestorePurchases();
    void OnSplashCompleted();
    void OpenSettings();

    // From the race.
    void LevelEnded(int playerRaceIndex) override;
    void LevelFailed() override;
    void UpdatePlayerName();
    void InitializeUpgradeCards(bool status);

    // Writes the stored gold into every gold counter.
    void RefreshGold();
    static bool Setting(const char* key);
    // The feedback link: the address with an empty subject and body.
    std::string FeedbackLink() const;
    bool goldCredited() const { return _goldCredited; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ApplySettings();
    void ShowToggle(int i, bool on);
    bool _goldCredited = false;
};
