#pragma once
// A fresh engine with an event system and a 1080 x 1920 screen (canvas scale 1), plus small
// builders of interface trees.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestEngine.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    UiTest() : es(engine::EventSystem::Install(t.engine())) {
        engine::Screen::SetResolution(1080, 1920);
    }

    engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortingOrder = order;
        return c;
    }
    static engine::RectTransform* Rect(engine::Component* parent) {
        return parent->GetComponent<engine::RectTransform>();
    }
    // An element anchored and pivoted at the parent's centre, `pos` from it.
    engine::RectTransform* Element(engine::Component* parent, const std::string& name,
                                   engine::Vector2 pos, engine::Vector2 size) {
        auto* rt = engine::RectTransform::Create(name, Rect(parent));
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return rt;
    }
    engine::Image* ImageAt(engine::Component* parent, const std::string& name, engine::Vector2 pos,
                           engine::Vector2 size) {
        return Element(parent, name, pos, size)->gameObject()->AddComponent<engine::Image>();
    }
    // A button with an image, counting its clicks into *clicks.
    engine::Button* ButtonAt(engine::Component* parent, const std::string& name,
                             engine::Vector2 pos, engine::Vector2 size, int* clicks) {
        auto* img = ImageAt(parent, name, pos, size);
        auto* b = img->gameObject()->AddComponent<engine::Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Screen point of a canvas position (scale 1: the canvas centre is the screen centre).
    static engine::Vector2 At(float x, float y) { return {540.f + x, 960.f + y}; }

    testsupport::TestEngine t;
    engine::EventSystem& es;
};

}  // namespace uitest
