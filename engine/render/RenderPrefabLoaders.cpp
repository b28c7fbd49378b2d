/*
 * Registers the names of the render enums and, for each render component, a function that fills it
 * from a data record. Absent fields leave the component's own values alone. Where a general field
 * and a specific one set the same value, the general one is read first so that the specific one
 * wins. The loaders refer to the enum tables by name, so the names passed to OptionalEnum must
 * match those registered here.
 */
#include "engine/render/RenderPrefabLoaders.h"

#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/EnumTable.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

// A number, or [min, max] with min <= max.
void ReadRange(DataReader& r, std::string_view key, float& lo, float& hi, float min, float max) {
    // An absent field leaves lo and hi at the component's defaults.
    if (!r.Has(key)) return;
    DataReader f = r.Field(key);
    if (f.IsArray()) {
        std::vector<float> v;
        if (!f.Get(v)) return;
        // Because the pair is ordered, one test at each end bounds both numbers: for 0 to 10, [2,
        // 5] passes while [5, 2] and [2, 11] fail. Nothing is written on failure.
        if (v.size() != 2 || v[0] > v[1] || v[0] < min || v[1] > max) {
            f.Error("expected a number or [min, max] with " + std::to_string(min) +
                    " <= min <= max <= " + std::to_string(max));
            return;
        }
        lo = v[0];
        hi = v[1];
        return;
    }
    float x = 0;
    // A single number sets both ends, so the system's Range returns that value, though it still
    // draws a random number.
    if (r.Optional(key, x, min, max)) lo = hi = x;
}

}  // namespace

void RegisterRenderPrefabLoaders() {
    EnumTable::Register({"PrimitiveType",
                         {{"Cube", 0},
                          {"Sphere", 1},
                          {"Capsule", 2},
                          {"Cylinder", 3},
                          {"Plane", 4},
                          {"Quad", 5},
                          {"Wedge", 6},
                          {"Cone", 7}}});
    EnumTable::Register({"RenderMode", {{"Opaque", 0}, {"Transparent", 1}}});
    EnumTable::Register(
        {"CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}}});
    // These numbers and those of ParticleLook must equal the enumerators in ParticleSystem.h; a
    // mismatch would load a different shape or look.
    EnumTable::Register(
        {"ParticleShape", {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Box", 3}}});
    EnumTable::Register({"ParticleLook", {{"Puff", 0}, {"Streak", 1}, {"Flake", 2}}});

    ComponentRegistry::Register<MeshRenderer>("MeshRenderer", [](MeshRenderer& m, DataReader& r) {
        PrimitiveType type = PrimitiveType::Cube;
        // The mesh is set only when the field was read; the Cube above is just a starting value
        // for the variable.
        if (r.OptionalEnum("mesh", "PrimitiveType", type)) m.SetPrimitive(type);
        r.Optional("color", m.material.color);
        r.OptionalEnum("renderMode", "RenderMode", m.material.renderMode);
        r.Optional("unlit", m.material.unlit);
        r.Optional("emission", m.material.emission, 0.f, 1.f);
        r.Optional("specular", m.material.specular, 0.f, 1.f);
    });
    ComponentRegistry::Register<Camera>("Camera", [](Camera& c, DataReader& r) {
        r.Optional("fieldOfView", c.fieldOfView, 1.f, 179.f);
        r.Optional("nearClipPlane", c.nearClipPlane, 0.001f, 1e6f);
        r.Optional("farClipPlane", c.farClipPlane, 0.01f, 1e7f);
        // Checked once both are read, so a near plane given alone is measured against the default
        // far plane. Equal planes are refused too.
        if (c.farClipPlane <= c.nearClipPlane)
            r.Error("farClipPlane", "must be beyond nearClipPlane");
        r.OptionalEnum("clearFlags", "CameraClearFlags", c.clearFlags);
        r.Optional("backgroundColor", c.backgroundColor);
        r.Optional("depth", c.depth);
    });
    ComponentRegistry::Register<Light>("Light", [](Light& l, DataReader& r) {
        r.Optional("color", l.color);
        r.Optional("intensity", l.intensity, 0.f, 8.f);
    });
    ComponentRegistry::Register<BlobShadow>("BlobShadow", [](BlobShadow& s, DataReader& r) {
        r.Optional("radius", s.radius, 0.f, 100.f);
        r.Optional("opacity", s.opacity, 0.f, 1.f);
        r.Optional("maxDistance", s.maxDistance, 0.f, 1000.f);
    });
    ComponentRegistry::Register<LineRenderer>("LineRenderer", [](LineRenderer& l, DataReader& r) {
        r.Optional("useWorldSpace", l.useWorldSpace);
        r.Optional("loop", l.loop);
        float width = 0;
        // Read before startWidth and endWidth, so either of those has the last word on its own
        // field.
        if (r.Optional("width", width, 0.f, 1000.f)) l.SetWidth(width);
        r.Optional("startWidth", l.startWidth, 0.f, 1000.f);
        r.Optional("endWidth", l.endWidth, 0.f, 1000.f);
        Color color;
        if (r.Optional("color", color)) l.SetColor(color);
        r.Optional("startColor", l.startColor);
        r.Optional("endColor", l.endColor);
        std::vector<Vector3> points;
        if (r.Optional("positions", points)) l.SetPositions(points);
    });
    ComponentRegistry::Register<ParticleSystem>(
        "ParticleSystem", [](ParticleSystem& p, DataReader& r) {
            r.Optional("duration", p.duration, 0.01f, 3600.f);
            r.Optional("looping", p.looping);
            r.Optional("playOnAwake", p.playOnAwake);
            r.Optional("startDelay", p.startDelay, 0.f, 3600.f);
            // The lower limit is the same 0.01 s floor that Spawn applies.
            ReadRange(r, "startLifetime", p.startLifetimeMin, p.startLifetimeMax, 0.01f, 3600.f);
            ReadRange(r, "startSpeed", p.startSpeedMin, p.startSpeedMax, -1000.f, 1000.f);
            ReadRange(r, "startSize", p.startSizeMin, p.startSizeMax, 0.f, 1000.f);
            // With startColor alone, every particle gets that one colour; startColor2 makes it a
            // random blend of the two. The copy has to come first or it would overwrite
            // startColor2.
            if (r.Optional("startColor", p.startColorA)) p.startColorB = p.startColorA;
            r.Optional("startColor2", p.startColorB);
            r.Optional("endTint", p.endTint);
            r.Optional("endSizeScale", p.endSizeScale, 0.f, 100.f);
            r.Optional("gravityModifier", p.gravityModifier, -100.f, 100.f);
            r.Optional("drag", p.drag, 0.f, 100.f);
            r.Optional("rateOverTime", p.rateOverTime, 0.f, 100000.f);
            r.OptionalArray("bursts", [&](DataReader& b, size_t) {
                ParticleSystem::Burst burst;
                b.Optional("time", burst.time, 0.f, 3600.f);
                b.Required("count", burst.count, 0, 100000);
                // The order in the data does not matter, as Play sorts the bursts by time. One
                // timed past the duration does not fire.
                p.bursts.push_back(burst);
            });
            r.OptionalEnum("shape", "ParticleShape", p.shape);
            r.Optional("shapeRadius", p.shapeRadius, 0.f, 1000.f);
            r.Optional("shapeAngle", p.shapeAngle, 0.f, 89.f);
            r.Optional("shapeBoxSize", p.shapeBoxSize);
            r.OptionalEnum("look", "ParticleLook", p.look);
            r.Optional("streakSeconds", p.streakSeconds, 0.f, 10.f);
            // Negative spins are not needed, since Spawn picks the direction at random.
            ReadRange(r, "spin", p.spinMin, p.spinMax, 0.f, 36000.f);
            r.Optional("maxParticles", p.maxParticles, 0, 100000);
            r.Optional("randomSeed", p.randomSeed);
        });
}

}  // namespace engine
