#pragma once
// A single-line text field. A press on it focuses it (while interactable); typed text from the
// window layer reaches the focused field through EventSystem::FeedText / FeedBackspace /
// FeedEnter (tests and bots may call AppendText / Backspace / Submit directly). Enter, a press
// elsewhere, or the field being hidden ends the edit: onEndEdit runs with the text.
//
// textComponent shows the text; while the text is empty it holds a single zero-width space
// (U+200B, kEmptyDisplay) and the placeholder is shown instead. characterLimit counts
// characters (UTF-8 code points), 0 = no limit. Typed control characters and invalid UTF-8 are
// dropped.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/EventList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

class InputField final : public Selectable {
public:
    static constexpr std::string_view kEmptyDisplay = "\xE2\x80\x8B";  // U+200B

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    EventList<const std::string&> onValueChanged;
    EventList<const std::string&> onEndEdit;

    InputField() = default;

    const std::string& text() const { return text_; }
    // Cut to characterLimit; onValueChanged runs when the text changes.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (onEndEdit) when the field was focused.
    void DeactivateInputField();

    // Typing into the focused field; ignored when it is not focused or not interactable.
    void AppendText(std::string_view utf8);
    void Backspace();
    void Submit();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDeselect() override;

private:
    void Assign(std::string value, bool notify);
    void RefreshDisplay();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
