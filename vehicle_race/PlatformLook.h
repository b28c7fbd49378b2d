#pragma once
// The look of a segment (engine::ModelLook, authored as the component's "parts"): colours come
// from the level's palette (city, snow or sand) by key ("road", "water", ...) or are fixed
// ("#RRGGBB"). The parts, repeats expanded, become child objects "Part<i>" with a MeshRenderer
// when the look wakes.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/ModelLook.h"
#include "vehicle_race/RaceEnums.h"

class PlatformLook : public engine::MonoBehaviour {
public:
    engine::ModelLook look;

    // Palette key -> colour, one table per variant (data/platforms/palettes.json, the race's
    // "race.palettes" table of the program's content set).
    using Palette = engine::LookPalette;
    static const Palette* PaletteOf(platformVariant v);

    void ApplyPalette(platformVariant variant);
    void Awake() override;

private:
    std::vector<engine::GameObject*> built_;
    std::vector<engine::LookPart> parts_;  // the look expanded, parallel to built_
    void Build();
};
