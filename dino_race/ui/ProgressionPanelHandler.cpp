/*
 * Fills the progression panel from the loaded level's data and then opens it through the
 * PanelManager on the same object. The level's progressionPercentage carries two values: x is the
 * progress drawn and written, y decides whether the species counts as unlocked. Without a
 * LevelManager nothing is changed and the panel stays as it was.
 */
#include "dino_race/ui/ProgressionPanelHandler.h"

#include <algorithm>
#include <string>

#include "dino_race/DataManager.h"
#include "dino_race/LevelManager.h"
#include "dino_race/SoundManager.h"
#include "dino_race/ui/PanelManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ProgressionPanelHandler::OpenPanel() {
    if (!LevelManager::Instance) return;
    const LevelDataSO& level = LevelManager::Instance->CurrentLoadedLevelData();
    _filled = false;
    // The claim and continue controls exclude each other: y = 100 shows claim, y = 99.9 shows
    // continue.
    _unlocked = level.progressionPercentage.y >= 100.f;
    if (unlockButton) unlockButton->SetActive(false);
    if (noThanksButton) noThanksButton->SetActive(!_unlocked);
    if (claimButton) claimButton->SetActive(_unlocked);
    if (DataManager* dm = DataManager::instance) {
        if (silhouetteImage)
            silhouetteImage->sprite =
                dm->GetDinoSprite(level.progressingDino, DinoSpriteType::Silhouette);
        if (progressionImage)
            progressionImage->sprite =
                dm->GetDinoSprite(level.progressingDino, DinoSpriteType::Progression);
    }
    if (progressionImage) progressionImage->SetFillAmount(level.progressionPercentage.x * 0.01f);
    // The text is clamped and loses its fraction, while the fill keeps it: x = 66.7 reads "66%"
    // over a fill of 0.667.
    if (percentText)
        percentText->text = std::to_string(static_cast<int>(
                                std::clamp(level.progressionPercentage.x, 0.f, 100.f))) +
                            "%";
    if (nameText) nameText->text = ToString(level.progressingDino);
    if (auto* pm = GetComponent<PanelManager>()) pm->OpenPanel();
}

void ProgressionPanelHandler::UnlockDino() {
    if (_filled && !_unlocked) SoundManager::PlaySound(SoundType::TapSound);
}

void ProgressionPanelHandler::ClosePanel() {
    if (auto* pm = GetComponent<PanelManager>()) pm->ClosePanel();
}
