/*
 * Teaches the prefab system to fill interface components from data. RegisterUiPrefabLoaders first
 * registers the enumeration tables, then one loader per component type, each a function that
 * copies named fields from a DataReader into the component. Shared fields go through helpers:
 * LoadGraphic serves Image and Text, and LoadSelectable serves Button and InputField. The string
 * keys are the data format, so renaming one breaks prefabs that use it. Range limits sit beside
 * the fields they apply to, and rules that span several fields are checked after those fields are
 * read.
 */
#include "engine/ui/UiPrefabLoaders.h"

#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/EnumTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Each table's name is the key that the OptionalEnum calls below pass, and its numbers must equal
// the values of the C++ enum they are stored into. For example, "MiddleCenter" gives 4, which is
// TextAnchor::MiddleCenter; Text then derives column 1 and row 1 from that number, so reordering
// either side would shift the alignment without a compile error.
void RegisterEnums() {
    EnumTable::Register(
        EnumTable("ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}}));
    EnumTable::Register(EnumTable(
        "FillMethod",
        {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}}));
    EnumTable::Register(EnumTable("TextAnchor", {{"UpperLeft", 0},
                                                 {"UpperCenter", 1},
                                                 {"UpperRight", 2},
                                                 {"MiddleLeft", 3},
                                                 {"MiddleCenter", 4},
                                                 {"MiddleRight", 5},
                                                 {"LowerLeft", 6},
                                                 {"LowerCenter", 7},
                                                 {"LowerRight", 8}}));
    EnumTable::Register(
        EnumTable("FontStyle", {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}}));
    EnumTable::Register(EnumTable("HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}}));
    EnumTable::Register(EnumTable("VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}}));
    EnumTable::Register(
        EnumTable("CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}}));
    EnumTable::Register(EnumTable("SelectableTransition", {{"None", 0}, {"ColorTint", 1}}));
    EnumTable::Register(EnumTable("JoystickType", {{"Fixed", 0}, {"Floating", 1}}));
    EnumTable::Register(
        EnumTable("JoystickAxisOptions", {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}}));
}

// Takes the base class, so the component loaders call it first and then read their own fields.
void LoadGraphic(Graphic& g, DataReader& r) {
    r.Optional("color", g.color);
    r.Optional("raycastTarget", g.raycastTarget);
}

// The two numbers are multiplied and timed rather than shown, so they carry limits:
// colorMultiplier from 1 to 5 and fadeDuration from 0 to 60.
void LoadColors(ColorBlock& c, DataReader& r) {
    r.Optional("normalColor", c.normalColor);
    r.Optional("highlightedColor", c.highlightedColor);
    r.Optional("pressedColor", c.pressedColor);
    r.Optional("selectedColor", c.selectedColor);
    r.Optional("disabledColor", c.disabledColor);
    r.Optional("colorMultiplier", c.colorMultiplier, 1.f, 5.f);
    r.Optional("fadeDuration", c.fadeDuration, 0.f, 60.f);
}

void LoadSelectable(Selectable& s, DataReader& r) {
    r.Optional("interactable", s.interactable);
    r.OptionalEnum("transition", "SelectableTransition", s.transition);
    // The colours sit in a nested object with a reader of its own, c, so their keys cannot clash
    // with those of the component.
    r.OptionalObject("colors", [&](DataReader& c) { LoadColors(s.colors, c); });
    // A link names another element by path, as in "." or "Ring/Handle", instead of holding a
    // value.
    r.Link("targetGraphic", s.targetGraphic);
}

}  // namespace

// The enumerations go first so that their tables exist before a loader can ask for them.
void RegisterUiPrefabLoaders() {
    RegisterEnums();

    ComponentRegistry::Register<RectTransform>(
        "RectTransform", [](RectTransform& rt, DataReader& r) {
            // Values are read into locals and handed over together at the end, so data that fails
            // a check below leaves the component as it was. The locals start from the current
            // values, which stand in for absent keys; anchored instead starts at zero, its
            // documented default.
            Vector2 anchorMin = rt.anchorMin(), anchorMax = rt.anchorMax(), pivot = rt.pivot();
            Vector2 sizeDelta = rt.sizeDelta(), anchored;
            r.Optional("anchorMin", anchorMin);
            r.Optional("anchorMax", anchorMax);
            r.Optional("pivot", pivot);
            r.Optional("sizeDelta", sizeDelta);
            r.Optional("anchoredPosition", anchored);
            for (float v : {anchorMin.x, anchorMin.y, anchorMax.x, anchorMax.y})
                if (v < 0.f || v > 1.f) {
                    r.Error("anchors are fractions of the parent's rect: each in [0, 1]");
                    return;
                }
            // Equal values are allowed and pin the element to a point or line on that axis. A
            // minimum x of 0.6 with a maximum of 0.4 is refused, as the anchor span would be
            // negative.
            if (anchorMin.x > anchorMax.x || anchorMin.y > anchorMax.y) {
                r.Error("anchorMin must not be above or right of anchorMax");
                return;
            }
            // Authored elements are placed by their anchors alone: the node's position is not used.
            rt.SetAuthored(anchorMin, anchorMax, pivot, sizeDelta, &anchored);
        });

    ComponentRegistry::Register<Canvas>("Canvas", [](Canvas& c, DataReader& r) {
        r.Optional("sortingOrder", c.sortingOrder);
        r.Optional("overrideSorting", c.overrideSorting);
        r.OptionalEnum("uiScaleMode", "CanvasScaleMode", c.uiScaleMode);
        r.Optional("referenceResolution", c.referenceResolution);
        // Written as a negated > so that NaN is reported along with zero and negative sizes. Both
        // axes must pass.
        if (!(c.referenceResolution.x > 0.f) || !(c.referenceResolution.y > 0.f))
            r.Error("referenceResolution", "the reference resolution must be positive");
        r.Optional("matchWidthOrHeight", c.matchWidthOrHeight, 0.f, 1.f);
        r.Optional("scaleFactor", c.constantScaleFactor, 0.01f, 100.f);
    });

    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, DataReader& r) {
        // The limits match the clamp to 0..1 that the draw list applies to a group's alpha.
        r.Optional("alpha", g.alpha, 0.f, 1.f);
        r.Optional("interactable", g.interactable);
        r.Optional("blocksRaycasts", g.blocksRaycasts);
        r.Optional("ignoreParentGroups", g.ignoreParentGroups);
    });

    ComponentRegistry::Register<Image>("Image", [](Image& img, DataReader& r) {
        LoadGraphic(img, r);
        r.Optional("sprite", img.sprite);
        // The key is "imageType" because "type" already names the component in the data.
        r.OptionalEnum("imageType", "ImageType", img.type);
        r.OptionalEnum("fillMethod", "FillMethod", img.fillMethod);
        r.Optional("fillOrigin", img.fillOrigin, 0, 3);
        r.Optional("fillClockwise", img.fillClockwise);
        r.Optional("preserveAspect", img.preserveAspect);
        // The fill amount is reached through a getter and setter, so it is read into a local, and
        // the setter runs only when Optional returns true.
        float fill = img.fillAmount();
        if (r.Optional("fillAmount", fill, 0.f, 1.f)) img.SetFillAmount(fill);
    });

    ComponentRegistry::Register<Text>("Text", [](Text& t, DataReader& r) {
        LoadGraphic(t, r);
        r.Optional("text", t.text);
        r.Optional("fontSize", t.fontSize, 1, 1000);
        r.OptionalEnum("fontStyle", "FontStyle", t.fontStyle);
        r.OptionalEnum("alignment", "TextAnchor", t.alignment);
        r.Optional("resizeTextForBestFit", t.resizeTextForBestFit);
        r.Optional("resizeTextMinSize", t.resizeTextMinSize, 1, 1000);
        r.Optional("resizeTextMaxSize", t.resizeTextMaxSize, 1, 1000);
        r.Optional("lineSpacing", t.lineSpacing, 0.f, 10.f);
        r.OptionalEnum("horizontalOverflow", "HorizontalWrapMode", t.horizontalOverflow);
        r.OptionalEnum("verticalOverflow", "VerticalWrapMode", t.verticalOverflow);
        // Checked after both sizes are read, because data may give just one of them. A minimum of
        // 50 alone passes its own range of 1 to 1000, yet clashes with the default maximum of 40
        // and is reported here.
        if (t.resizeTextMinSize > t.resizeTextMaxSize)
            r.Error("resizeTextMinSize", "best fit minimum " + std::to_string(t.resizeTextMinSize) +
                                             " is above the maximum " +
                                             std::to_string(t.resizeTextMaxSize));
    });

    // A button adds no fields of its own; click listeners come from scene code.
    ComponentRegistry::Register<Button>("Button",
                                        [](Button& b, DataReader& r) { LoadSelectable(b, r); });

    ComponentRegistry::Register<InputField>("InputField", [](InputField& f, DataReader& r) {
        LoadSelectable(f, r);
        r.Link("textComponent", f.textComponent);
        r.Link("placeholder", f.placeholder);
        r.Optional("characterLimit", f.characterLimit, 0, 100000);
        std::string text;
        // Uses the setter without notification, so loading a prefab does not look like the user
        // typing. It runs only when the data supplies a text.
        if (r.Optional("text", text)) f.SetTextWithoutNotify(text);
    });

    ComponentRegistry::Register<Joystick>("Joystick", [](Joystick& j, DataReader& r) {
        r.OptionalEnum("joystickType", "JoystickType", j.joystickType);
        r.OptionalEnum("axisOptions", "JoystickAxisOptions", j.axisOptions);
        // handleRange may exceed 1, up to 10, while deadZone is held to 0..1.
        r.Optional("handleRange", j.handleRange, 0.f, 10.f);
        r.Optional("deadZone", j.deadZone, 0.f, 1.f);
        // Both links are optional paths to other elements, for example "Ring" and "Ring/Handle".
        r.Link("background", j.background);
        r.Link("handle", j.handle);
    });
}

}  // namespace engine
