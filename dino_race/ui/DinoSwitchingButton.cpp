/*
 * Sets up species buttons and keeps their selection exclusive through the shared _selectedButton.
 * UpdateData has to store the resting scale before it calls Select, which derives both looks from
 * it.
 */
#include "dino_race/ui/DinoSwitchingButton.h"

#include "dino_race/DataManager.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void DinoSwitchingButton::UpdateData(DinoType type) {
    dinoType = type;
    if (bgImage) _bgRT = bgImage->rectTransform();
    if (iconImage && DataManager::instance)
        iconImage->sprite = DataManager::instance->GetDinoSprite(type, DinoSpriteType::Icon);
    _originalScale = transform()->localScale();
    bool first = false;
    if (LevelManager::Instance) {
        const auto& offer = LevelManager::Instance->CurrentLoadedLevelData().dinoTypes;
        first = !offer.empty() && offer.front() == type;
    }
    Select(first);
}

void DinoSwitchingButton::Select(bool select) {
    MainController* player = MainController::playerInstance;
    if (select == _selected || (player && player->isTransiting)) return;
    _selected = select;
    // The old button is released before SwitchToDino is called: were isTransiting set by then, its
    // Select(false) would be refused and two buttons would look selected.
    if (select && _selectedButton && _selectedButton.get() != this) _selectedButton->Select(false);
    // Scaling from the stored size, not the current one, keeps repeated selections from adding up.
    transform()->SetLocalScale(select ? _originalScale * selectedScaleFactor : _originalScale);
    if (bgImage) {
        bgImage->sprite = select ? selectedSprite : deselectedSprite;
        bgImage->color = select ? selectedColor : deselectedColor;
    }
    if (select) {
        if (player) player->SwitchToDino(dinoType);
        _selectedButton = this;
    }
}
