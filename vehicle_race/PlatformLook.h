#pragma once
// The look of a segment: primitive parts whose colours come from the level's palette (city,
// snow or sand) by name ("road", "water", ...) or are fixed ("#RRGGBB"). The parts become child
// objects with a MeshRenderer when the look wakes.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "vehicle_race/RaceEnums.h"

class PlatformLook : public engine::MonoBehaviour {
public:
    struct Part {
        std::string mesh = "Cube";
        engine::Vector3 position{};
        engine::Vector3 rotation{};
        engine::Vector3 scale{1, 1, 1};
        std::string color = "road";  // palette key or "#RRGGBB"
        float alpha = 1.f;
    };
    std::vector<Part> parts;

    // Palette key -> colour, one table per variant (data/platforms/palettes.json, the race's
    // "race.palettes" table of the program's content set).
    using Palette = std::map<std::string, engine::Color>;
    static const Palette* PaletteOf(platformVariant v);

    void ApplyPalette(platformVariant variant);
    void Awake() override;

private:
    std::vector<engine::GameObject*> built_;
    void Build();
};
