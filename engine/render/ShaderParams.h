#pragma once
// The per-renderer parameter table the mesh shader reads: a few vec4 slots, each with one
// meaning, travelling with the renderer's instance data (so every object can have its own
// values inside one instanced draw). Effect drivers write them every frame; a slot at its
// default costs the shader nothing but a skipped branch. Positions are world units.
#include <array>

#include "engine/core/Math.h"

namespace engine {

// One vec4 of the table.
struct Float4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Float4() = default;
    constexpr Float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Float4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr bool operator==(const Float4&) const = default;
};

enum class ShaderParam {
    // xyz: world pivot (the base the object stands on), w: height factor (1 = none; below 1
    // squashes, above stretches; the width changes by 1/sqrt(w) so the volume stays).
    Squeeze = 0,
    // xyz: world point the vertices are pulled toward, w: 0..1 how far (0 = none).
    Attract,
    // Offset along the normal, amplitude * sin(frequency * (x + y + z) + phase):
    // x amplitude (world units, 0 = none), y frequency (per world unit), z phase (radians).
    Deform,
    // Waves on a liquid's top (local y = +0.5 moves fully, the bottom stays): x amplitude (world
    // units, 0 = none), y wave number (radians per world unit), z phase (radians), w choppiness
    // 0..1 (how much the second, crossing wave adds).
    Liquid,
    // Foam on a liquid near the edges of its box: x, z the band's width in the mesh's own units
    // (0 = none on that axis), y strength 0..1.
    Foam,
    Count
};

struct ShaderParams {
    static constexpr int kCount = static_cast<int>(ShaderParam::Count);
    // The value a slot has when no effect is on it.
    static Float4 Default(ShaderParam p) {
        return p == ShaderParam::Squeeze ? Float4{0, 0, 0, 1} : Float4{};
    }

    ShaderParams() {
        for (int i = 0; i < kCount; ++i) slots[i] = Default(static_cast<ShaderParam>(i));
    }
    void Set(ShaderParam p, const Float4& v) { slots[static_cast<int>(p)] = v; }
    const Float4& Get(ShaderParam p) const { return slots[static_cast<int>(p)]; }
    void Reset(ShaderParam p) { Set(p, Default(p)); }

    std::array<Float4, kCount> slots;
};

}  // namespace engine
