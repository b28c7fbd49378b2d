#include "vehicle_race/ui/RaceUiBot.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/RaceAds.h"
#include "vehicle_race/ui/ShapeTransfromButtonHandler.h"
#include "vehicle_race/ui/SpeedUpgradeButtonHandler.h"
#include "vehicle_race/ui/UiManager.h"

bool RaceUiBot::Visible(engine::Component* control) const {
    if (!control || !control->gameObject()->activeInHierarchy()) return false;
    auto* b = control->GetComponent<engine::Button>();
    return !b || b->IsInteractable();
}

bool RaceUiBot::Tap(engine::Component* control) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es || !Visible(control)) return false;
    const bool hit = es->TapOn(control);
    if (!hit) engine::Debug::LogWarning("RaceUiBot: tap on " + control->name() + " did not land");
    return hit;
}

bool RaceUiBot::TapForm(VehicleType type) {
    ShapeTransfromButtonHandler* h = objects_.FormButton(type);
    if (!h || !h->IsShown()) return false;
    return Tap(h);
}

void RaceUiBot::LateUpdate() {
    UiManager* ui = objects_.ui;
    VehicleMainController* player =
        objects_.formHandlers.empty() ? nullptr : objects_.formHandlers.front()->player;
    if (!ui || !player || player->newVehicleType == shownForm_) return;
    shownForm_ = player->newVehicleType;
    ShapeTransfromButtonHandler* h = objects_.FormButton(shownForm_);
    if (!h || !h->IsShown()) return;
    if (h->selected) h->selected->SetActive(true);
    if (h->NotSelected) h->NotSelected->SetActive(false);
    ui->VehicleChanged(shownForm_);
}

void RaceUiBot::Update() {
    UiManager* ui = objects_.ui;
    if (!ui) return;
    const float dt = engine::Time::deltaTime();

    if (!ui->started()) {
        menuClock_ += dt;
        if (menuClock_ < menuPause) return;
        if (!upgraded_) {
            upgraded_ = true;
            for (SpeedUpgradeButtonHandler* h : objects_.speedHandlers)
                if (h && Visible(h) && !h->isAd && ui->cash >= h->amount) {
                    Tap(h);
                    menuClock_ = menuPause * 0.5f;  // a moment before the start control
                    return;
                }
        }
        if (!startTapped_) startTapped_ = Tap(objects_.startButton);
        return;
    }

    if (!panelDone_ && Visible(objects_.vehicleNoThanksButton)) {
        panelClock_ += dt;
        if (panelClock_ >= panelPause) {
            panelDone_ = Tap(objects_.vehicleNoThanksButton);
            panelClock_ = 0.f;
        }
        return;
    }

    if (!winDone_ && Visible(objects_.noThanksButton)) {
        panelClock_ += dt;
        if (panelClock_ < panelPause) return;
        const bool claim = RaceAds::Available() && ui->levelNumber % 2 == 0;
        if (claim && Visible(objects_.claimButton))
            winDone_ = Tap(objects_.claimButton);
        else
            winDone_ = Tap(objects_.noThanksButton);
    }
}
