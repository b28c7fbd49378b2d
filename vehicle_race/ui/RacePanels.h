#pragma once
// The result and settings screens of the race interface, built into their (hidden) screen
// roots: the win panel with its badges, stars, multiplier arrow and claim; the rewarded vehicle
// panel with its vehicles, fill, claim and celebration; the settings panel with its toggles.
#include <vector>

#include "vehicle_race/RaceEnums.h"
#include "vehicle_race/ui/RaceInterfaceBuilder.h"

namespace engine {
class GameObject;
}

class RacePanels {
public:
    static void BuildWinPanel(engine::GameObject* winPanel, UiManager* ui, RaceInterfaceObjects& o);
    static void BuildVehiclePanel(engine::GameObject* vehiclePanel, const RaceInterfaceSetup& setup,
                                  RaceInterfaceObjects& o);
    static void BuildSettingsPanel(engine::GameObject* settingsPanel, UiManager* ui,
                                   SettingsHandlerSOUND_HAPTICS* settings, RaceInterfaceObjects& o);

    // The vehicles the rewarded panel offers by default, in unlock order.
    static const std::vector<VehicleType>& DefaultRewardedVehicles();
};
