/*
 * Lays out the start-up screens in code and hands them to the behaviour that runs them. Three
 * small helpers create anchored rectangles, and the builder hangs two full-screen panels and a
 * progress bar under one canvas. SplashManager then receives pointers to both panels and to the
 * bar's fill, so the layout and the loading logic meet only in those three fields.
 */
#include "scenes/LoaderScene.h"

#include "boot/SplashManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetization/ads/AdsSetup.h"
#include "scenes/SceneBuild.h"

using namespace engine;

namespace {

// Both anchors are the same point, so size is the element's real size and pos is the offset of its
// centre from that point.
RectTransform* Element(RectTransform* parent, const char* name, Vector2 anchor, Vector2 pos,
                       Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->Set(anchor, anchor, {0.5f, 0.5f}, pos, size);
    return rt;
}

// Anchors at opposite corners with a zero size make the panel follow its parent's size.
RectTransform* FullScreen(RectTransform* parent, const char* name, Color color) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->gameObject()->AddComponent<Image>()->color = color;
    return rt;
}

Text* Label(RectTransform* parent, const char* name, const char* text, Vector2 pos, int size) {
    RectTransform* rt = Element(parent, name, {0.5f, 0.5f}, pos, {1000, 200});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::white();
    return t;
}

}  // namespace

void BuildLoaderScene(SceneBuild& build) {
    AwakeBatch batch;
    // First, so that the facade is live when the loader sets its pacing. On later visits this
    // copy destroys itself and the first one answers.
    Monetization::AdsManagement::CreateAdsObject();
    GameObject* camGo = build.Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::Hex(0x1B2A49);

    GameObject* canvasGo = build.Create("Canvas");
    auto* root = canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>();

    RectTransform* splash = FullScreen(root, "Splash", Color::Hex(0xF29E38));
    Label(splash, "Title", "MORPHWAY", {0, 220}, 140);
    Label(splash, "Subtitle", "switch to win", {0, 60}, 60);

    RectTransform* loading = FullScreen(root, "Loading", Color::Hex(0x2D3E66));
    Label(loading, "Title", "LOADING", {0, -260}, 90);
    // Starts hidden, so the splash panel is the one on show at first.
    loading->gameObject()->SetActive(false);

    // A child of the root and not of a panel, so switching either panel on or off leaves the bar
    // alone. Its centre sits 320 above the bottom edge.
    RectTransform* bar = Element(root, "Bar", {0.5f, 0.f}, {0, 320}, {820, 60});
    bar->gameObject()->AddComponent<Image>()->color = Color::Hex(0x10172B);
    RectTransform* fillRt = RectTransform::Create("Fill", bar);
    // Stretched over the bar and 12 smaller each way: 820 by 60 gives a fill of 808 by 48, with a
    // border of 6 on each side.
    fillRt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-12, -12});
    auto* fill = fillRt->gameObject()->AddComponent<Image>();
    fill->color = Color::Hex(0x7CE07C);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.f);

    GameObject* loader = build.Create("SplashManager");
    auto* splashManager = loader->AddComponent<SplashManager>();
    splashManager->splashScreen = splash->gameObject();
    splashManager->loadingScreen = loading->gameObject();
    splashManager->fillImage = fill;
}
