/*
 * Types into an input field through `es` and checks its text, focus, display and events. The
 * fixture builds a field with a text and a placeholder component and records the two events in
 * `changes` and `ends`. Typed text reaches the field after a tap has focused it, passes the
 * character filter and the limit, and then updates the display and raises a change. Enter, a tap
 * elsewhere or hiding the field ends the edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

class InputFieldTest : public UiTest {
protected:
    InputFieldTest() {
        canvas = MakeCanvas();
        Image* box = ImageAt(canvas, "NameField", {0, 200}, {600, 100});
        // The field shares its object with the box image, which gives taps something to hit. The
        // text and the placeholder are children stretched over the same area.
        field = box->gameObject()->AddComponent<InputField>();
        auto* textRt = RectTransform::Create("Text", Rect(box));
        textRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        shown = textRt->gameObject()->AddComponent<Text>();
        auto* hintRt = RectTransform::Create("Placeholder", Rect(box));
        hintRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        hint = hintRt->gameObject()->AddComponent<Text>();
        hint->text = "Enter name...";
        field->textComponent = shown;
        field->placeholder = hint;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        t.Frames(1);
    }
    // The engine goes after these members; a field still focused then ends its edit.
    ~InputFieldTest() override {
        // The listeners capture `this` and write to `changes` and `ends`. Without their removal,
        // an edit that ends during the engine's shutdown would write to vectors that are already
        // destroyed.
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }
    Canvas* canvas = nullptr;
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* hint = nullptr;
    // The text passed with each event, in the order received, so the sizes also count how often
    // the events were raised.
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingGoesToTheFocusedFieldOnly) {
    // An empty field shows a fixed constant in its text component, while `text()` itself remains
    // empty. The placeholder is enabled for as long as the field has no text.
    EXPECT_EQ(shown->text, InputField::kEmptyDisplay);
    EXPECT_TRUE(hint->enabled());
    es.FeedText("ignored");  // nothing focused
    EXPECT_EQ(field->text(), "");

    es.TapOn(field);
    ASSERT_TRUE(field->isFocused());
    es.FeedText("Di");
    es.FeedText("no");
    EXPECT_EQ(field->text(), "Dino");
    EXPECT_EQ(shown->text, "Dino");
    EXPECT_FALSE(hint->enabled());
    // One change is raised for a whole piece of fed text, not one per character.
    EXPECT_EQ(changes, (std::vector<std::string>{"Di", "Dino"}));

    es.FeedBackspace();
    es.FeedEnter();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Din"}));
    // Enter has taken the focus away, so neither the text nor the second Enter reaches the field
    // and `ends` keeps its single entry.
    es.FeedText("x");
    es.FeedEnter();
    EXPECT_EQ(field->text(), "Din");
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 9;
    es.TapOn(field);
    es.FeedText("Zoë");
    // Three of the nine places are taken, so the first six characters of this text fit and the
    // rest is cut. Counting bytes would stop earlier, since the accented letters take two bytes
    // each in UTF-8.
    es.FeedText("Ünïcødé!!!");
    EXPECT_EQ(field->text(), "ZoëÜnïcød");
    es.FeedBackspace();
    EXPECT_EQ(field->text(), "ZoëÜnïcø");
    es.FeedText("\xF0\x9F\xA6\x96xyz");  // one four-byte character, then the limit
    EXPECT_EQ(field->text(), "ZoëÜnïcø\xF0\x9F\xA6\x96");
    // The first backspace removes all four bytes of the last character and the second removes the
    // ø, so no partial sequence is left behind.
    es.FeedBackspace();
    es.FeedBackspace();
    EXPECT_EQ(field->text(), "ZoëÜnïc");

    field->SetText("ABCDEFGHIJKL");  // code is held to the limit too
    EXPECT_EQ(field->text(), "ABCDEFGHI");
}

TEST_F(InputFieldTest, ControlCharactersAndBrokenTextAreDropped) {
    es.TapOn(field);
    // Unwanted characters are taken out one by one and the letters around them stay, which leaves
    // "abc".
    es.FeedText("a\nb\tc\x7F");
    es.FeedText("\xFF\xC3");      // not UTF-8
    es.FeedText("\xE2\x82\xAC");  // the euro sign is fine
    es.FeedText("\xC0\xAF");      // an overlong slash is not
    EXPECT_EQ(field->text(), "abc\xE2\x82\xAC");
    es.FeedText("");
    // The two changes are "abc" and the euro sign. Input of which nothing remains after filtering,
    // and empty input, raise no event.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(InputFieldTest, EditingEndsWhenThePlayerTapsElsewhereOrTheFieldHides) {
    int clicks = 0;
    ButtonAt(canvas, "Close", {0, -400}, {200, 100}, &clicks);
    es.TapOn(field);
    es.FeedText("Rex");
    // One tap does two things: it ends the edit and still clicks the button, so the player need
    // not tap twice.
    es.TapAt(At(0, -400));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Rex"}));

    es.TapOn(field);
    es.TapAt(At(-500, -900));  // empty background
    // Nothing was typed in this second edit, yet it ends with an event of its own.
    EXPECT_EQ(ends.size(), 2u);

    es.TapOn(field);
    field->gameObject()->SetActive(false);
    // Hiding ends the edit at once, without a frame having to run.
    EXPECT_EQ(ends.size(), 3u);
    es.FeedText("lost");
    EXPECT_EQ(field->text(), "Rex");
}

TEST_F(InputFieldTest, NonInteractableFieldsDoNotFocus) {
    field->interactable = false;
    es.TapOn(field);
    EXPECT_FALSE(field->isFocused());
    field->interactable = true;
    es.TapOn(field);
    EXPECT_TRUE(field->isFocused());
    // Interactability is checked again when text arrives, not just when the field takes focus.
    field->interactable = false;  // locked while editing: typing stops
    es.FeedText("x");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, SettingTextFromCode) {
    field->SetText("Raptor");
    EXPECT_EQ(changes, (std::vector<std::string>{"Raptor"}));
    EXPECT_EQ(shown->text, "Raptor");
    field->SetText("Raptor");  // unchanged: no event
    // Clears the text and refreshes the display and the placeholder, but raises no change, so the
    // count stays at 1. Setting text from code does not count as an edit, so `ends` stays empty.
    field->SetTextWithoutNotify("");
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(shown->text, InputField::kEmptyDisplay);
    EXPECT_TRUE(hint->enabled());
    EXPECT_TRUE(ends.empty());
}

}  // namespace
