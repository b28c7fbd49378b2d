// Interface components authored in prefabs: loaded, validated and laid out like built ones.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPrefabLoaders.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using nlohmann::json;
using uitest::UiTest;

namespace {

class UiPrefab : public UiTest {
protected:
    // Runs before each test body, so the component types named in the JSON have loaders by the
    // time a prefab is parsed.
    UiPrefab() { RegisterUiPrefabLoaders(); }
};

// References such as "." and "Ring/Handle" are paths starting at the object that holds the
// component. The Play node's position of 999 deliberately disagrees with its anchored position,
// and fields left out, such as the anchors of Boost, fall back to the component's defaults.
const char* kHud = R"({
  "name": "Hud",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 3}],
  "children": [
    {"name": "Play", "position": [999, 999, 0],
     "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
        "anchoredPosition": [0, 100], "sizeDelta": [400, 150]},
       {"type": "Image", "sprite": "button_green", "color": "#33CC33"},
       {"type": "Button", "targetGraphic": ".", "colors": {"pressedColor": [0.5, 0.5, 0.5]}}],
     "children": [
       {"name": "Label", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Text", "text": "PLAY", "fontSize": 72, "alignment": "MiddleCenter",
          "fontStyle": "Bold", "raycastTarget": false}]}]},
    {"name": "Boost",
     "components": [
       {"type": "RectTransform", "anchoredPosition": [-300, 600], "sizeDelta": [120, 120]},
       {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2,
        "fillAmount": 0.75},
       {"type": "CanvasGroup", "alpha": 0.5}]},
    {"name": "Name",
     "components": [
       {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [600, 100]},
       {"type": "Image"},
       {"type": "InputField", "textComponent": "Text", "characterLimit": 9}],
     "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Stick",
     "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "sizeDelta": [500, 500]},
       {"type": "Image", "color": [0, 0, 0, 0]},
       {"type": "Joystick", "background": "Ring", "handle": "Ring/Handle", "deadZone": 0.1}],
     "children": [{"name": "Ring",
                   "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}],
                   "children": [{"name": "Handle",
                                 "components": [{"type": "RectTransform"}]}]}]}
  ]
})";

TEST_F(UiPrefab, AnInstantiatedInterfaceIsLaidOutAndTappable) {
    DataErrors errors;
    auto prefab = Prefab::FromJson(json::parse(kHud), "hud.json", errors);
    ASSERT_TRUE(prefab) << errors.Format();
    GameObject* hud = Instantiate(*prefab);
    // Resized after the tree exists, so the pixel values below are the authored units at a canvas
    // scale of 0.5.
    Screen::SetResolution(540, 960);

    auto* canvas = hud->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->sortingOrder, 3);
    auto* play = hud->transform()->Find("Play")->gameObject()->GetComponent<Button>();
    ASSERT_TRUE(play);
    // The authored anchored position wins over the node's position.
    const UiRect r = play->GetComponent<RectTransform>()->screenRect();
    // The pivot is the bottom centre, at half of the 540 pixel width; the 400 unit button is 200
    // pixels wide, so it starts 100 to the left. The 100 units of height above the edge become 50
    // pixels.
    EXPECT_NEAR(r.x, 270 - 100, 1e-3f);
    EXPECT_NEAR(r.y, 50, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    // The "." path resolves to the button's own object, and the field then takes the graphic found
    // there.
    EXPECT_EQ(play->targetGraphic.get(), play->GetComponent<Image>());
    // The JSON lists three channels, and the missing alpha becomes 1.
    EXPECT_EQ(play->colors.pressedColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    auto* label = play->GetComponentInChildren<Text>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(label->bold());
    int clicks = 0;
    play->onClick.AddListener([&] { ++clicks; });
    // The label covers the whole button but has its raycastTarget off; the tap has to reach the
    // button and raise exactly one click.
    EXPECT_TRUE(es.TapOn(play));
    EXPECT_EQ(clicks, 1);

    auto* boost = hud->transform()->Find("Boost")->gameObject()->GetComponent<Image>();
    // Centred anchors by default, so the offset of (-300, 600) units is (-150, 300) pixels from
    // the screen's middle at (270, 480).
    EXPECT_EQ(boost->rectTransform()->screenCenter(), (Vector2{270 - 150, 480 + 300}));
    EXPECT_EQ(boost->type, Image::Type::Filled);
    EXPECT_EQ(boost->fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(boost->fillOrigin, 2);
    EXPECT_EQ(boost->fillAmount(), 0.75f);
    // The group's alpha of 0.5 multiplies the image's own alpha, which is 1 because no color was
    // given.
    EXPECT_NEAR(boost->finalColor().a, 0.5f, 1e-6f);

    auto* field = hud->transform()->Find("Name")->gameObject()->GetComponent<InputField>();
    ASSERT_TRUE(field && field->textComponent);
    EXPECT_EQ(field->characterLimit, 9);
    // An empty field still writes to its text component, showing the placeholder constant rather
    // than whatever the Text held.
    EXPECT_EQ(field->textComponent->text, InputField::kEmptyDisplay);

    auto* stick = hud->transform()->Find("Stick")->gameObject()->GetComponent<Joystick>();
    ASSERT_TRUE(stick && stick->background && stick->handle);
    const Vector2 c = stick->background->screenCenter();
    EXPECT_NEAR(c.x, 125, 1e-3f);  // the ring sits in the middle of the 250 px area
    // The ring is 200 units across, so its radius is 100 units or 50 pixels at this scale: the
    // drag is a full deflection, well past the dead zone of 0.1, and moves the handle 100 canvas
    // units.
    es.PointerDown(0, c + Vector2{50, 0});
    EXPECT_NEAR(stick->Horizontal(), 1.f, 1e-4f);
    EXPECT_NEAR(stick->handle->anchoredPosition().x, 100.f, 1e-3f);
}

TEST_F(UiPrefab, BadFieldsAreReportedTogetherWithWhereTheyAre) {
    // The mistakes are spread over the root and three children, so loading has to carry on after
    // the first error to find the others.
    const char* bad = R"({
      "name": "Broken",
      "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 2}],
      "children": [
        {"name": "A", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1.5, 1]},
          {"type": "Image", "fillMethod": "Spiral", "fillAmount": 1.5, "sprit": "x"}]},
        {"name": "B", "components": [
          {"type": "Text", "alignment": 12, "resizeTextMinSize": 50, "resizeTextMaxSize": 20}]},
        {"name": "C", "components": [
          {"type": "Joystick", "handle": "Missing"}]}
      ]
    })";
    DataErrors errors;
    auto prefab = Prefab::FromJson(json::parse(bad), "broken.json", errors);
    // One or more errors mean no prefab at all, not a partly loaded one.
    EXPECT_FALSE(prefab);
    const std::string all = errors.Format();
    // Each message starts with the path to its place in the JSON, counting from zero:
    // /components/1 is the root's Canvas. A fault in one field names that field, while the anchors
    // are reported for the component as a whole. The search is for substrings, so neither the
    // order of the messages nor the text around them matters.
    for (const char* part :
         {"/components/1/matchWidthOrHeight: value 2 is out of range [0, 1]",
          "/children/0/components/0: anchors are fractions",
          "/children/0/components/1/fillMethod: unknown FillMethod name \"Spiral\"",
          "/children/0/components/1/fillAmount: value 1.5 is out of range [0, 1]",
          "/children/0/components/1/sprit: unknown field \"sprit\" (did you mean \"sprite\"?)",
          "/children/1/components/0/alignment: unknown TextAnchor value 12",
          "/children/1/components/0/resizeTextMinSize: best fit minimum 50 is above the maximum 20",
          "/children/2/components/0/handle: no object at path \"Missing\""})
        EXPECT_NE(all.find(part), std::string::npos) << "missing: " << part << "\n" << all;
}

}  // namespace
