#pragma once
// Prefab loaders of the interface components and the enumerations their data uses (numbers or
// names, e.g. "fillMethod": "Radial360" or 4). Fields carry the components' own names, except
// the image type, which is "imageType" ("type" names the component):
//   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
//    "anchoredPosition": [0, 40], "sizeDelta": [-80, 120]}
//   {"type": "Canvas", "sortingOrder": 2, "matchWidthOrHeight": 0.5}
//   {"type": "Image", "sprite": "star", "color": "#FFD700", "imageType": "Filled",
//    "fillMethod": "Horizontal", "fillAmount": 0.25}
//   {"type": "Text", "text": "LEVEL 1", "fontSize": 64, "alignment": "MiddleCenter"}
//   {"type": "Button", "interactable": true, "targetGraphic": ".",
//    "colors": {"pressedColor": [0.8, 0.8, 0.8]}}
//   {"type": "InputField", "textComponent": "Text", "placeholder": "Placeholder",
//    "characterLimit": 12}
//   {"type": "CanvasGroup", "alpha": 0}
//   {"type": "Joystick", "joystickType": "Fixed", "background": "Ring",
//    "handle": "Ring/Handle", "deadZone": 0.1}
// An authored RectTransform places its element by anchoredPosition (default 0, 0); the x/y of
// the node's "position" is not used. Click listeners are wired by the scene code, not by data.
namespace engine {

void RegisterUiPrefabLoaders();

}  // namespace engine
