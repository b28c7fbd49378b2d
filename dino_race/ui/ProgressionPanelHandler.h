#pragma once
// The progression panel after a won race: the species being unlocked, its picture filled to the
// level's progress over its silhouette. Unlocking by ad has no source here; the panel offers a
// claim control once the species is unlocked and a continue control until then.
#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class ProgressionPanelHandler : public engine::MonoBehaviour {
public:
    engine::Image* progressionImage = nullptr;
    engine::Image* silhouetteImage = nullptr;
    engine::GameObject* unlockButton = nullptr;  // by ad: never shown here
    engine::GameObject* claimButton = nullptr;
    engine::GameObject* noThanksButton = nullptr;
    engine::Text* percentText = nullptr;
    engine::Text* nameText = nullptr;
    bool _filled = false;
    bool _unlocked = false;

    void OpenPanel();
    void UnlockDino();
    void ClosePanel();
};
