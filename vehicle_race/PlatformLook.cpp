#include "vehicle_race/PlatformLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ContentSet.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle_race/RaceVisuals.h"

using engine::Color;

namespace {

bool ParseHex(const std::string& s, Color& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = s[i];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
    }
    out = Color::Hex(v);
    return true;
}

Color Resolve(const std::string& key, platformVariant v) {
    Color c = Color::grey();
    if (ParseHex(key, c)) return c;
    if (const PlatformLook::Palette* p = PlatformLook::PaletteOf(v)) {
        if (auto it = p->find(key); it != p->end()) return it->second;
    }
    return Color::grey();
}
}  // namespace

const PlatformLook::Palette* PlatformLook::PaletteOf(platformVariant v) {
    using Palettes = std::map<platformVariant, Palette>;
    const Palettes* all = engine::ContentSet::Process().Find<Palettes>("race.palettes");
    if (!all) return nullptr;
    auto it = all->find(v);
    return it == all->end() ? nullptr : &it->second;
}

void PlatformLook::Awake() {
    if (RaceVisualsWanted()) Build();
}

void PlatformLook::Build() {
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        engine::GameObject* go =
            engine::GameObject::Create("Part" + std::to_string(i), transform());
        go->transform()->SetLocalPosition(p.position);
        go->transform()->SetLocalEulerAngles(p.rotation);
        go->transform()->SetLocalScale(p.scale);
        auto* mr = go->AddComponent<engine::MeshRenderer>();
        engine::PrimitiveType type = engine::PrimitiveType::Cube;
        engine::ParsePrimitiveType(p.mesh, type);
        mr->SetPrimitive(type);
        if (p.alpha < 1.f) mr->material.renderMode = engine::RenderMode::Transparent;
        if (p.color == "water") mr->material.specular = 0.6f;
        built_.push_back(go);
    }
    ApplyPalette(platformVariant::city);
}

void PlatformLook::ApplyPalette(platformVariant variant) {
    for (size_t i = 0; i < built_.size() && i < parts.size(); ++i) {
        auto* mr = built_[i]->GetComponent<engine::MeshRenderer>();
        if (!mr) continue;
        Color c = Resolve(parts[i].color, variant);
        c.a = parts[i].alpha;
        mr->material.color = c;
    }
}
