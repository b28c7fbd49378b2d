#pragma once
// A control that runs its onClick listeners when tapped: pointer down and up over it while it
// is active, enabled and interactable. Code may also call onClick.Invoke() directly.
#include "engine/ui/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
public:
    using ButtonClickedEvent = EventList<>;
    ButtonClickedEvent onClick;

    Button() = default;
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
