/*
 * Keeps the text, the focus flag and the two display objects in step. Edits by typing or by code
 * pass through Assign, which applies the limit, stores, redraws and then notifies; typing also
 * needs the focus. The ways of ending an edit meet in DeactivateInputField, which reports the text
 * once.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

void InputField::Start() {
    RefreshDisplay();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    RefreshDisplay();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::SetText(std::string_view value) {
    Assign(std::string(value), true);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    Assign(std::string(value), false);
}

void InputField::Assign(std::string value, bool notify) {
    // The cut precedes the comparison: with limit 3 and text "abc", setting "abcd" changes nothing
    // and notifies nobody.
    if (characterLimit > 0 && utf8::Length(value) > static_cast<size_t>(characterLimit))
        value = utf8::Prefix(value, static_cast<size_t>(characterLimit));
    if (value == text_) return;
    text_ = std::move(value);
    RefreshDisplay();
    if (notify) {
        const std::string copy = text_;  // listeners may change the field
        onValueChanged.Invoke(copy);
    }
}

void InputField::RefreshDisplay() {
    if (Text* t = textComponent.get()) t->text = text_.empty() ? std::string(kEmptyDisplay) : text_;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    if (EventSystem* es = EventSystem::current())
        if (es->currentSelectedGameObject() != gameObject())
            es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the listeners run, so one that hides or deselects the field does not raise
    // onEndEdit again.
    focused_ = false;
    const std::string copy = text_;
    onEndEdit.Invoke(copy);
}

void InputField::AppendText(std::string_view typed) {
    if (!focused_ || !IsInteractable()) return;
    std::string add = utf8::Printable(typed);
    if (add.empty()) return;
    if (characterLimit > 0) {
        const size_t have = utf8::Length(text_);
        const size_t limit = static_cast<size_t>(characterLimit);
        // Also keeps the unsigned subtraction below from wrapping when the limit was lowered under
        // the present length. With limit 5 and text "abc", typing "defg" adds "de".
        if (have >= limit) return;
        add = utf8::Prefix(add, limit - have);
    }
    Assign(text_ + add, true);
}

void InputField::Backspace() {
    if (!focused_ || !IsInteractable() || text_.empty()) return;
    std::string shorter = text_;
    utf8::PopBack(shorter);
    Assign(std::move(shorter), true);
}

void InputField::Submit() {
    if (!focused_) return;
    // The selection is not touched here; a later press focuses the field again through
    // OnPointerDown.
    DeactivateInputField();
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!focused_) ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

}  // namespace engine
