/*
 * Builds one child object per part of a segment's look and colours them from the palette of the
 * level's variant. Building and colouring are separate, so a new variant only rewrites material
 * colours. The two share a pair of lists in which the same index means the same part.
 */
#include "vehicle_race/PlatformLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ContentSet.h"
#include "engine/effects/LiquidWobbleDriver.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceVisuals.h"

using engine::Color;

namespace {

Color Resolve(const std::string& key, platformVariant v) {
    return engine::ModelLook::ResolveColor(key, PlatformLook::PaletteOf(v));
}
}  // namespace

// Returns null both when the content set has no palettes and when this variant is not among them.
const PlatformLook::Palette* PlatformLook::PaletteOf(platformVariant v) {
    using Palettes = std::map<platformVariant, Palette>;
    const Palettes* all = engine::ContentSet::Process().Find<Palettes>(RaceContent::kPalettes);
    if (!all) return nullptr;
    auto it = all->find(v);
    return it == all->end() ? nullptr : &it->second;
}

void PlatformLook::Awake() {
    // Without visuals both lists stay empty, and ApplyPalette then has nothing to do.
    if (RaceVisualsWanted()) Build();
}

void PlatformLook::Build() {
    parts_ = look.Expanded();
    for (size_t i = 0; i < parts_.size(); ++i) {
        const engine::LookPart& p = parts_[i];
        engine::GameObject* go =
            engine::GameObject::Create("Part" + std::to_string(i), transform());
        go->transform()->SetLocalPosition(p.position);
        go->transform()->SetLocalEulerAngles(p.rotation);
        go->transform()->SetLocalScale(p.scale);
        auto* mr = go->AddComponent<engine::MeshRenderer>();
        mr->SetPrimitive(p.mesh);
        if (p.alpha < 1.f) mr->material.renderMode = engine::RenderMode::Transparent;
        if (p.color == "water") {
            mr->material.specular = 0.6f;
            go->AddComponent<engine::LiquidWobbleDriver>();  // waves, foam at the shore
        }
        built_.push_back(go);
    }
    // Gives the parts a colour at once; a later call with the level's variant replaces it.
    ApplyPalette(platformVariant::city);
}

void PlatformLook::ApplyPalette(platformVariant variant) {
    for (size_t i = 0; i < built_.size() && i < parts_.size(); ++i) {
        auto* mr = built_[i]->GetComponent<engine::MeshRenderer>();
        if (!mr) continue;
        Color c = Resolve(parts_[i].color, variant);
        // The part's authored alpha overrides that of the resolved colour, so a palette change
        // keeps water or glass as transparent as before.
        c.a = parts_[i].alpha;
        mr->material.color = c;
    }
}
