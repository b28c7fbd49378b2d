/*
 * Projects a point above the racer to the screen in every LateUpdate and moves the label there.
 * The racer's own text component is the source of the name: it is settled once, after the racer is
 * initialized, and copied from there to the other texts under this object. Without a racer, its
 * text, a RectTransform or a main camera the frame is skipped.
 */
#include "dino_race/ui/DinoRacerNameLabel.h"

#include <string>

#include "dino_race/MainController.h"
#include "dino_race/ui/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void DinoRacerNameLabel::LateUpdate() {
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    engine::Camera* cam = engine::Camera::main();
    if (!rect || !racer || !racer->playerNameText || !cam) return;
    if (!named_ && racer->isInitialized) {
        // The racer writes its default once it is set up; a stored name replaces it. Later
        // changes come from the settings panel (UIManager::UpdatePlayerName).
        const std::string stored = engine::PlayerPrefs::GetString(UIManager::kNameKey, "");
        if (!stored.empty())
            racer->playerNameText->text = stored;
        else if (racer->playerNameText->text.empty())
            racer->UpdatePlayerName();
        named_ = true;
    }
    // The true asks for inactive children too: texts hidden below have to be found again to be
    // shown.
    const auto texts = gameObject()->GetComponentsInChildren<engine::Text>(true);
    for (engine::Text* t : texts)
        if (t != racer->playerNameText && t->text != racer->playerNameText->text)
            t->text = racer->playerNameText->text;
    const engine::Vector3 screen = cam->WorldToScreenPoint(racer->transform()->position() +
                                                           engine::Vector3(0.f, heightAbove, 0.f));
    const bool inFront = screen.z > 0.f;
    for (engine::Text* t : texts)
        if (t->gameObject()->activeSelf() != inFront) t->gameObject()->SetActive(inFront);
    // The plate (the label's own picture) hides with its text.
    if (auto* plate = GetComponent<engine::Image>(); plate && plate->enabled() != inFront)
        plate->SetEnabled(inFront);
    if (!inFront) return;
    engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    const float scale = root && root->scaleFactor() > 0.f ? root->scaleFactor() : 1.f;
    // Screen pixels become canvas units: at a scale factor of 2, the point (800, 600) gives the
    // position (400, 300).
    rect->SetAnchoredPosition(engine::Vector2(screen.x, screen.y) / scale);
}
