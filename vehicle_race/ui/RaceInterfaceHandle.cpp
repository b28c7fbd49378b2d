/*
 * Reaches the handle through UiManager's static instance, from the component on the same object.
 */
#include "vehicle_race/ui/RaceInterfaceHandle.h"

#include "engine/core/GameObject.h"
#include "vehicle_race/ui/UiManager.h"

RaceInterfaceHandle* RaceInterfaceHandle::Current() {
    UiManager* ui = UiManager::instance;
    return ui ? ui->GetComponent<RaceInterfaceHandle>() : nullptr;
}
