/*
 * Ties the dino scene's panels, stored settings and upgrade cards to the race. Awake publishes the
 * controller and collects its child handlers, and Start then applies the stored settings and fills
 * the texts, which relies on those handlers. The race reports its end through LevelEnded or
 * LevelFailed; a win credits the gold first and then leads through the progression panel to the
 * win panel, while a failure leads to Revive or Restart. PlayerPrefs holds the truth for the
 * settings: a toggle writes there, and ApplySettings reads everything back.
 */
#include "dino_race/ui/UIManager.h"

#include <algorithm>

#include "boot/CameraController.h"
#include "dino_race/DinoProgress.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/SoundManager.h"
#include "dino_race/ui/DinoSwitchingButton.h"
#include "dino_race/DinoUpgrades.h"
#include "dino_race/ui/GameplayPanelHandler.h"
#include "dino_race/ui/PanelManager.h"
#include "dino_race/ui/ProgressionPanelHandler.h"
#include "dino_race/ui/WinPanelHandler.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Vibration.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

using engine::PlayerPrefs;

namespace {
// Same order as toggleButtons, since ApplySettings uses one index for both.
const char* const kToggleKeys[] = {UIManager::kSoundKey, UIManager::kMusicKey,
                                   UIManager::kVibrationKey};

void Vibrate() {
    if (UIManager::Setting(UIManager::kVibrationKey)) engine::Vibration::Vibrate(60);
}
}  // namespace

void UIManager::Awake() {
    instance = this;
    DinoRaceInterface::current = this;
    _gameplayPanelHandler = gameObject()->GetComponentInChildren<GameplayPanelHandler>(true);
    _progressionPanelHandler = gameObject()->GetComponentInChildren<ProgressionPanelHandler>(true);
    _winPanelHandler = gameObject()->GetComponentInChildren<WinPanelHandler>(true);
    _dinoUpgradeCardHandlers = gameObject()->GetComponentsInChildren<DinoUpgradeCardHandler>(true);
    pendingDinoDatas.clear();
    _currentActivatedDinoTypes.clear();
}

// The pointers are cleared only while they still name this object, so a controller that has
// already taken over in a newly loaded scene keeps its registration.
void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (DinoRaceInterface::current == this) DinoRaceInterface::current = nullptr;
}

void UIManager::Start() {
    if (versionText) versionText->text = "Version: " + engine::Application::version();
    // The toggles show and apply what is stored (a click would flip it).
    ApplySettings();
    if (playerNameInpF) {
        const std::string name = PlayerPrefs::GetString(kNameKey, "");
        if (!name.empty()) playerNameInpF->SetTextWithoutNotify(name);
    }
    // Without a LevelManager the level counts as 0, which with the default showUpgradeCardsOnLev
    // of 1 keeps the cards hidden.
    const int level = LevelManager::Instance ? LevelManager::Instance->lastLoadedUserLevel : 0;
    InitializeUpgradeCards(level >= showUpgradeCardsOnLev);
    _mainControllers = MainController::All();
    RefreshGold();
    // Background music that is already playing is left to run on instead of being started again.
    if (SoundManager::Instance && SoundManager::Instance->musicAudioSource &&
        !SoundManager::Instance->musicAudioSource->isPlaying()) {
        SoundManager::PlayBG(SoundType::BgMeta, SoundManager::Instance->musicVolume());
    }
    // Applied once more because ApplySettings ran before the music may have been started above.
    SoundManager::EnableMusic(Setting(kMusicKey));
    for (engine::Text* t : levelCountTexts)
        if (LevelManager::Instance)
            t->text = "LEVEL " + std::to_string(DinoProgress::LevelIndexer() + 1);
    // Comes after the stored name was put into the field, so the name read back from it reaches
    // the player's label.
    UpdatePlayerName();
}

// An absent key reads as 1, so a first run has everything on; any stored value but 0 also counts
// as on.
bool UIManager::Setting(const char* key) {
    return PlayerPrefs::GetInt(key, 1) != 0;
}

// An index without a button is ignored, so a scene may have fewer than three toggles.
void UIManager::ShowToggle(int i, bool on) {
    if (i >= static_cast<int>(toggleButtons.size()) || !toggleButtons[i]) return;
    if (auto* img = toggleButtons[i]->GetComponent<engine::Image>()) {
        img->sprite = on ? toggleOnSprite : toggleOffSprite;
        img->color = on ? engine::Color::Hex(0x2FC26B) : engine::Color::Hex(0x9AA3B5);
    }
    // A switch: the knob on the right with ON on its left, or the other way round.
    engine::GameObject* go = toggleButtons[i]->gameObject();
    // A quarter of the width is the knob's distance from the centre: a button 120 wide puts it at
    // +30 when on and -30 when off, with the label at -21 or +21. The parts are found by the child
    // names "Knob" and "State", so renaming either in the scene leaves it unmoved.
    const float half = go->GetComponent<engine::RectTransform>()->sizeDelta().x * 0.25f;
    for (engine::Transform* c : go->transform()->children()) {
        if (auto* rt = c->gameObject()->GetComponent<engine::RectTransform>()) {
            if (c->gameObject()->name == "Knob") rt->SetAnchoredPosition({on ? half : -half, 0.f});
            if (c->gameObject()->name == "State")
                rt->SetAnchoredPosition({on ? -half * 0.7f : half * 0.7f, 0.f});
        }
        if (auto* t = c->gameObject()->GetComponent<engine::Text>()) t->text = on ? "ON" : "OFF";
    }
}

// Brings looks, flags and audio sources in line with the stored values. It can be called at any
// time, as it flips nothing; sources are muted rather than stopped.
void UIManager::ApplySettings() {
    for (int i = 0; i < 3; ++i) ShowToggle(i, Setting(kToggleKeys[i]));
    soundAllowed = Setting(kSoundKey);
    hapticsAllowed = Setting(kVibrationKey);
    if (SoundManager* sm = SoundManager::Instance) {
        for (const SoundData& d : sm->soundDatas)
            if (d.audioSource) d.audioSource->SetMute(!soundAllowed);
        if (sm->OneShotSound) sm->OneShotSound->SetMute(!soundAllowed);
        if (sm->CoundingSound) sm->CoundingSound->SetMute(!soundAllowed);
    }
    SoundManager::EnableMusic(Setting(kMusicKey));
}

// Stores the opposite of the current value and lets ApplySettings redraw the switch, which is why
// the image passed in is not needed. The other two toggles work the same way.
void UIManager::SoundToggle(engine::Image*) {
    SoundManager::PlaySound(SoundType::TapSound);
    PlayerPrefs::SetInt(kSoundKey, Setting(kSoundKey) ? 0 : 1);
    ApplySettings();
}

void UIManager::MusicToggle(engine::Image*) {
    SoundManager::PlaySound(SoundType::TapSound);
    PlayerPrefs::SetInt(kMusicKey, Setting(kMusicKey) ? 0 : 1);
    ApplySettings();
}

void UIManager::HapticsToggle(engine::Image*) {
    SoundManager::PlaySound(SoundType::TapSound);
    PlayerPrefs::SetInt(kVibrationKey, Setting(kVibrationKey) ? 0 : 1);
    ApplySettings();
    // Runs after the new value is stored, so switching haptics on answers with a vibration and
    // switching them off stays still.
    Vibrate();
}

std::string UIManager::FeedbackLink() const {
    return "mailto:" + contactMail + "?subject=&body=";
}

void UIManager::Feedback() {
    engine::Application::OpenURL(FeedbackLink());
    SoundManager::PlaySound(SoundType::TapSound);
}

void UIManager::RestorePurchases() {
    SoundManager::PlaySound(SoundType::TapSound);
}

void UIManager::OnSplashCompleted() {
    if (mainMenuPanelGmObj) mainMenuPanelGmObj->SetActive(true);
    if (_gameplayPanelHandler) _gameplayPanelHandler->gameObject()->SetActive(false);
}

void UIManager::OpenSettings() {
    if (settingsPanel) settingsPanel->OpenPanel();
}

void UIManager::SetUpAndStartGameplayPanel() {
    if (LevelManager::Instance) LevelManager::Instance->StartGameplay();
    SoundManager::PlaySound(SoundType::TapSound);
    if (mainMenuPanelGmObj) mainMenuPanelGmObj->SetActive(false);
    if (_gameplayPanelHandler) _gameplayPanelHandler->Initialize();
}

// Ends a won race. State, reward and race panel are settled at once; only the next panel waits, so
// that the confetti can be seen.
void UIManager::LevelEnded(int playerRaceIndex) {
    SoundManager::PlaySound(SoundType::WinSound);
    if (LevelManager::Instance) LevelManager::Instance->currentLevelState = LevelSate::Won;
    // The win panel uses this position less 1 as an index into three entries, so a fifth place is
    // shown as third.
    playerRacePositionIndex = std::clamp(playerRaceIndex, 1, 3);
    if (_gameplayPanelHandler) _gameplayPanelHandler->gameObject()->SetActive(false);
    CameraController::stopMovement = true;
    if (levelEndingConfetti) levelEndingConfetti->Play();
    // The flag keeps a repeated call from paying twice. The win panel reads it as well, to work
    // out the gold held before this race.
    if (!_goldCredited && LevelManager::Instance) {
        _goldCredited = true;
        DinoProgress::AddGold(LevelManager::Instance->leveRewardValue);
    }
    Vibrate();
    Invoke("OpenProgression", postFinishDelay, [this] {
        // A scene without a progression panel goes straight to the win panel; otherwise
        // CloseProgressionPanel leads there.
        if (_progressionPanelHandler)
            _progressionPanelHandler->OpenPanel();
        else
            OpenWinPanel();
    });
}

void UIManager::LevelFailed() {
    if (LevelManager::Instance) LevelManager::Instance->currentLevelState = LevelSate::Failed;
    Vibrate();
    if (levelFailedPanel) levelFailedPanel->OpenPanel();
}

// Only a request without an ad revives the player; the other kind leaves the failed panel open.
void UIManager::ReviveRequest(bool watchAd) {
    if (!watchAd) Revive();
}

// Puts the player back into the running race as an Ankylosaurus. The death flag and level state
// are reset before the panel closes, because closing sets the time scale back to 1 and the race
// moves on from there.
void UIManager::Revive() {
    MainController* player = MainController::playerInstance;
    if (player) player->died = false;
    if (LevelManager::Instance) LevelManager::Instance->currentLevelState = LevelSate::InPlay;
    if (levelFailedPanel) levelFailedPanel->ClosePanel();
    DinoSwitchingButton* b =
        _gameplayPanelHandler
            ? _gameplayPanelHandler->ButtonFor(static_cast<int>(DinoType::Ankylosaurus))
            : nullptr;
    // Going through the button is preferred, as it is the control the player sees; the direct
    // switch serves levels that have no button for this species.
    if (b)
        b->Select(true);
    else if (player)
        player->SwitchToDino(DinoType::Ankylosaurus);
}

void UIManager::Restart() {
    // From the failed panel the game may be paused; the new scene starts running.
    engine::Time::SetTimeScale(1.f);
    // Loads the active scene again by its own index, so this serves both a retry and the step
    // after a win.
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex());
}

void UIManager::OpenWinPanel() {
    if (_winPanelHandler) _winPanelHandler->OpenPanel();
}

void UIManager::CloseProgressionPanel() {
    SoundManager::PlaySound(SoundType::TapSound);
    if (_progressionPanelHandler) _progressionPanelHandler->ClosePanel();
    OpenWinPanel();
}

void UIManager::UpdatePlayerName() {
    if (!playerNameInpF) return;
    std::string name = playerNameInpF->text();
    // An empty field, or one showing only its empty display, leaves the stored name untouched.
    if (name.empty() || name == engine::InputField::kEmptyDisplay) return;
    // Length and cut go by characters and not bytes, so a letter of several bytes is not split. A
    // name of 12 characters becomes its first 9, one of 9 stays whole, and the field is rewritten
    // to show what is stored.
    if (engine::utf8::Length(name) >= 10) {
        name = engine::utf8::Prefix(name, 9);
        playerNameInpF->SetTextWithoutNotify(name);
    }
    PlayerPrefs::SetString(kNameKey, name);
    if (MainController* player = MainController::playerInstance) {
        player->UpdatePlayerName();
        // The racer's label shows the name given here.
        if (player->playerNameText) player->playerNameText->text = name;
    }
}

void UIManager::RefreshGold() {
    for (engine::Text* t : cashCountTexts) t->text = std::to_string(DinoProgress::Gold());
}

// Deals the upgrade offers to the cards, lowest level first. A card that already shows a species
// keeps it if that species is still among the chosen offers, so cards don't swap places after an
// upgrade; the remaining offers fill the other cards in order. With status false or no offers the
// whole group is hidden.
void UIManager::InitializeUpgradeCards(bool status) {
    for (DinoUpgradeCardHandler* c : _dinoUpgradeCardHandlers) c->gameObject()->SetActive(false);
    if (status) {
        std::vector<DinoUpgradeData> list = DinoUpgradeCardHandler::Offers();
        if (!list.empty()) {
            // The sort is stable, so offers of equal level keep the order in which Offers gave
            // them.
            std::stable_sort(list.begin(), list.end(),
                             [](const DinoUpgradeData& a, const DinoUpgradeData& b) {
                                 return a.currentLevel < b.currentLevel;
                             });
            // Offers beyond the number of cards are dropped. For A at level 4, B at 1, C at 2 and
            // D at 1 with three cards, B, D and C remain; a card that held C keeps it, and the
            // others get B and D.
            const size_t n = std::min(list.size(), _dinoUpgradeCardHandlers.size());
            pendingDinoDatas.assign(list.begin(), list.begin() + static_cast<long>(n));
            // All marks are cleared before the first pass, since the second pass takes an unmarked
            // card as free.
            for (DinoUpgradeCardHandler* c : _dinoUpgradeCardHandlers) c->dataChecked = false;
            for (DinoUpgradeCardHandler* c : _dinoUpgradeCardHandlers) {
                if (!c->haveData) continue;
                auto it = std::find_if(pendingDinoDatas.begin(), pendingDinoDatas.end(),
                                       [c](const DinoUpgradeData& d) {
                                           return d.dinoType == c->currentDinoUpgradeData.dinoType;
                                       });
                if (it == pendingDinoDatas.end()) continue;
                // The record is copied before the erase below, which invalidates the iterator.
                // Erasing it also keeps the second pass from dealing the same offer again.
                c->currentDinoUpgradeData = *it;
                c->SetContent();
                c->dataChecked = true;
                pendingDinoDatas.erase(it);
            }
            for (DinoUpgradeCardHandler* c : _dinoUpgradeCardHandlers) {
                if (c->dataChecked || pendingDinoDatas.empty()) continue;
                c->SetData(pendingDinoDatas.front());
                // A kept card shows its new record too.
                c->SetContent();
                pendingDinoDatas.erase(pendingDinoDatas.begin());
            }
            if (dinoUpgraders) dinoUpgraders->SetActive(true);
            return;
        }
    }
    if (dinoUpgraders) dinoUpgraders->SetActive(false);
}
