/*
 * Describes how each species looks, built from primitive shapes: DinoModel lists the parts, while
 * the other functions give the tint, two body numbers and an eye point. Only the tint flows from
 * one function into another, so a change to a model's head or bulk has to be carried over to the
 * other tables by hand. The models face +z, with heads at positive and tails at negative z, and
 * the left parts sit at negative x.
 */
#include "dino_race/DinoLooks.h"

#include <tuple>

using engine::Color;
using engine::CompositeModel;
using engine::ModelPart;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

// Takes the fields in the order of ModelPart; rotations are in degrees. As the layouts use them, a
// positive x angle tips a part's upright axis forward (beaks at 90) and a negative one backward
// (tails near -90).
ModelPart P(const char* name, PrimitiveType mesh, Vector3 pos, Vector3 rot, Vector3 scale,
            Color c) {
    return {name, mesh, pos, rot, scale, c};
}

// Adds four legs mirrored about x = 0, with zf and zb as the front and back rows. y is the height
// of a leg's centre and len its vertical scale; the calls below pass the same number for both, so
// a longer leg needs a higher centre too.
void Quadruped(CompositeModel& m, float x, float zf, float zb, float y, float len, float w,
               Color c) {
    for (auto [n, px, pz] : {std::tuple{"LegFL", -x, zf}, std::tuple{"LegFR", x, zf},
                             std::tuple{"LegBL", -x, zb}, std::tuple{"LegBR", x, zb}})
        m.parts.push_back(P(n, PrimitiveType::Capsule, {px, y, pz}, {}, {w, len, w}, c));
}

}  // namespace

Color DinoColor(DinoType type) {
    // There is no default case, so a compiler can warn when a new species lacks one; a number
    // outside the enum gets white.
    switch (type) {
        case DinoType::Struthiomimus:
            return Color::Hex(0xF39C12);
        case DinoType::Elasmosaurus:
            return Color::Hex(0x16A5B8);
        case DinoType::Styracosaurus:
            return Color::Hex(0xD63C2F);
        case DinoType::Tupuxuara:
            return Color::Hex(0x9B59B6);
        case DinoType::Ankylosaurus:
            return Color::Hex(0x6E8B3D);
        case DinoType::Lystrosaurus:
            return Color::Hex(0xC9A227);
    }
    return Color::white();
}

// Both values fill DinoBody by position and are not computed from the parts, so reordering its
// fields or resizing a model means editing these rows.
DinoBody DinoBodyOf(DinoType type) {
    switch (type) {
        case DinoType::Struthiomimus:
            return {0.4f, 1.8f};
        case DinoType::Elasmosaurus:
            return {0.5f, 1.3f};
        case DinoType::Styracosaurus:
            return {0.6f, 1.6f};
        case DinoType::Tupuxuara:
            return {0.4f, 1.4f};
        case DinoType::Ankylosaurus:
            return {0.65f, 1.3f};
        case DinoType::Lystrosaurus:
            return {0.5f, 1.1f};
    }
    return {};
}

Vector3 DinoEyePosition(DinoType type, bool young) {
    // Young eyes sit a little higher and further forward on the larger head.
    const float up = young ? 0.04f : 0.f, fwd = young ? 0.03f : 0.f;
    // Each row sits near the Head part of the same species in DinoModel. x is positive throughout,
    // so this is the point for one side only; a young Struthiomimus gets (0.09, 1.82, 0.65)
    // instead of (0.09, 1.78, 0.62).
    switch (type) {
        case DinoType::Struthiomimus:
            return {0.09f, 1.78f + up, 0.62f + fwd};
        case DinoType::Elasmosaurus:
            return {0.09f, 1.62f + up, 1.52f + fwd};
        case DinoType::Styracosaurus:
            return {0.2f, 1.12f + up, 1.22f + fwd};
        case DinoType::Tupuxuara:
            return {0.08f, 1.42f + up, 0.5f + fwd};
        case DinoType::Ankylosaurus:
            return {0.18f, 0.82f + up, 1.22f + fwd};
        case DinoType::Lystrosaurus:
            return {0.16f, 0.82f + up, 0.86f + fwd};
    }
    return {};
}

CompositeModel DinoModel(DinoType type) {
    const Color c = DinoColor(type);
    // Shades move 35 percent towards black or white: a channel of 0.6 becomes 0.39 in dark and
    // 0.74 in light. Parts using them follow DinoColor, while bone, the frill and the crest keep
    // fixed colours.
    const Color dark = Color::Lerp(c, Color::black(), 0.35f);
    const Color light = Color::Lerp(c, Color::white(), 0.35f);
    const Color bone = Color::Hex(0xF4EBD0);
    CompositeModel m{ToString(type), {}};
    // A reference, not a copy: the cases append through p and Quadruped appends through m, and
    // both must reach the same list. An unknown type matches no case and returns a model named by
    // its number with no parts.
    auto& p = m.parts;
    switch (type) {
        case DinoType::Struthiomimus:  // the ostrich-like runner: long legs, long neck
            p.push_back(
                P("Body", PrimitiveType::Sphere, {0, 1.15f, 0}, {}, {0.6f, 0.55f, 0.9f}, c));
            p.push_back(P("Neck", PrimitiveType::Capsule, {0, 1.5f, 0.38f}, {35, 0, 0},
                          {0.14f, 0.35f, 0.14f}, light));
            p.push_back(P("Head", PrimitiveType::Sphere, {0, 1.78f, 0.58f}, {},
                          {0.22f, 0.2f, 0.32f}, light));
            p.push_back(P("Beak", PrimitiveType::Cone, {0, 1.74f, 0.78f}, {90, 0, 0},
                          {0.1f, 0.14f, 0.1f}, bone));
            p.push_back(P("Tail", PrimitiveType::Cone, {0, 1.2f, -0.75f}, {-95, 0, 0},
                          {0.22f, 0.5f, 0.22f}, dark));
            p.push_back(P("LegL", PrimitiveType::Capsule, {-0.16f, 0.45f, 0.05f}, {},
                          {0.12f, 0.45f, 0.12f}, dark));
            p.push_back(P("LegR", PrimitiveType::Capsule, {0.16f, 0.45f, 0.05f}, {},
                          {0.12f, 0.45f, 0.12f}, dark));
            break;
        case DinoType::Elasmosaurus:  // the long neck and flippers
            p.push_back(P("Body", PrimitiveType::Sphere, {0, 0.55f, 0}, {}, {0.9f, 0.5f, 1.3f}, c));
            p.push_back(P("Neck", PrimitiveType::Capsule, {0, 1.1f, 0.95f}, {40, 0, 0},
                          {0.18f, 0.6f, 0.18f}, c));
            p.push_back(P("Head", PrimitiveType::Sphere, {0, 1.6f, 1.45f}, {},
                          {0.26f, 0.22f, 0.36f}, light));
            p.push_back(P("Tail", PrimitiveType::Cone, {0, 0.55f, -0.9f}, {-90, 0, 0},
                          {0.25f, 0.5f, 0.25f}, dark));
            // Flat plates serve as flippers but keep the leg names that Quadruped uses. A mirrored
            // part needs the opposite yaw, hence 20 on one side and -20 on the other.
            p.push_back(P("LegFL", PrimitiveType::Cube, {-0.5f, 0.35f, 0.35f}, {0, 20, 0},
                          {0.55f, 0.06f, 0.22f}, dark));
            p.push_back(P("LegFR", PrimitiveType::Cube, {0.5f, 0.35f, 0.35f}, {0, -20, 0},
                          {0.55f, 0.06f, 0.22f}, dark));
            p.push_back(P("LegBL", PrimitiveType::Cube, {-0.45f, 0.35f, -0.4f}, {0, -20, 0},
                          {0.45f, 0.06f, 0.2f}, dark));
            p.push_back(P("LegBR", PrimitiveType::Cube, {0.45f, 0.35f, -0.4f}, {0, 20, 0},
                          {0.45f, 0.06f, 0.2f}, dark));
            break;
        case DinoType::Styracosaurus:  // the frill and horns
            p.push_back(
                P("Body", PrimitiveType::Sphere, {0, 0.95f, 0}, {}, {1.0f, 0.85f, 1.5f}, c));
            p.push_back(
                P("Neck", PrimitiveType::Sphere, {0, 1.0f, 0.7f}, {}, {0.5f, 0.5f, 0.4f}, c));
            p.push_back(P("Head", PrimitiveType::Sphere, {0, 0.95f, 1.05f}, {}, {0.5f, 0.45f, 0.6f},
                          light));
            p.push_back(P("Frill", PrimitiveType::Cylinder, {0, 1.35f, 0.85f}, {70, 0, 0},
                          {1.0f, 0.04f, 0.8f}, Color::Hex(0xF1C40F)));
            p.push_back(P("HornNose", PrimitiveType::Cone, {0, 1.15f, 1.35f}, {60, 0, 0},
                          {0.12f, 0.4f, 0.12f}, bone));
            // The z angles have opposite signs so that both horns lean outward; swapping them
            // would tilt the tips inward.
            p.push_back(P("HornL", PrimitiveType::Cone, {-0.35f, 1.7f, 0.75f}, {20, 0, 25},
                          {0.08f, 0.3f, 0.08f}, bone));
            p.push_back(P("HornR", PrimitiveType::Cone, {0.35f, 1.7f, 0.75f}, {20, 0, -25},
                          {0.08f, 0.3f, 0.08f}, bone));
            p.push_back(P("Tail", PrimitiveType::Cone, {0, 0.9f, -0.95f}, {-100, 0, 0},
                          {0.3f, 0.5f, 0.3f}, dark));
            Quadruped(m, 0.32f, 0.45f, -0.45f, 0.32f, 0.32f, 0.22f, dark);
            break;
        case DinoType::Tupuxuara:  // the wings and crest
            p.push_back(
                P("Body", PrimitiveType::Sphere, {0, 1.0f, 0}, {}, {0.45f, 0.45f, 0.8f}, c));
            p.push_back(P("Neck", PrimitiveType::Capsule, {0, 1.25f, 0.3f}, {40, 0, 0},
                          {0.12f, 0.2f, 0.12f}, c));
            p.push_back(P("Head", PrimitiveType::Sphere, {0, 1.42f, 0.45f}, {},
                          {0.22f, 0.22f, 0.3f}, light));
            p.push_back(P("Beak", PrimitiveType::Cone, {0, 1.38f, 0.78f}, {90, 0, 0},
                          {0.09f, 0.35f, 0.09f}, bone));
            p.push_back(P("Crest", PrimitiveType::Cube, {0, 1.62f, 0.35f}, {-30, 0, 0},
                          {0.04f, 0.35f, 0.3f}, Color::Hex(0xE74C8B)));
            // On a unit cube, a width of 1.3 centred at 0.85 spans x from 0.2 to 1.5, so the wing
            // root ends inside the body, whose half width is 0.225.
            p.push_back(P("WingL", PrimitiveType::Cube, {-0.85f, 1.1f, 0}, {0, 0, 0},
                          {1.3f, 0.05f, 0.55f}, light));
            p.push_back(P("WingR", PrimitiveType::Cube, {0.85f, 1.1f, 0}, {0, 0, 0},
                          {1.3f, 0.05f, 0.55f}, light));
            p.push_back(P("Tail", PrimitiveType::Cone, {0, 1.0f, -0.5f}, {-90, 0, 0},
                          {0.12f, 0.3f, 0.12f}, dark));
            p.push_back(
                P("LegL", PrimitiveType::Capsule, {-0.14f, 0.4f, 0}, {}, {0.1f, 0.4f, 0.1f}, dark));
            p.push_back(
                P("LegR", PrimitiveType::Capsule, {0.14f, 0.4f, 0}, {}, {0.1f, 0.4f, 0.1f}, dark));
            break;
        case DinoType::Ankylosaurus:  // the armour and club tail
            p.push_back(P("Body", PrimitiveType::Sphere, {0, 0.7f, 0}, {}, {1.25f, 0.7f, 1.6f}, c));
            // Narrower and shorter than the body but raised by 0.15, so the shell shows on the
            // upper side: its top is at 0.85 + 0.25 = 1.1 against the body's 0.7 + 0.35 = 1.05.
            p.push_back(
                P("Shell", PrimitiveType::Sphere, {0, 0.85f, 0}, {}, {1.15f, 0.5f, 1.45f}, dark));
            // Three rows at z = -0.45, 0 and 0.45 with one spike per side make six. Only the rear
            // left one is called SpikeA; the other five share the name Spike and can't be told
            // apart by it.
            for (int i = 0; i < 3; ++i)
                for (float x : {-0.42f, 0.42f})
                    p.push_back(P(i == 0 && x < 0 ? "SpikeA" : "Spike", PrimitiveType::Cone,
                                  {x, 1.05f, -0.45f + 0.45f * i}, {0, 0, x < 0 ? 35.f : -35.f},
                                  {0.12f, 0.22f, 0.12f}, bone));
            p.push_back(
                P("Neck", PrimitiveType::Sphere, {0, 0.7f, 0.75f}, {}, {0.45f, 0.4f, 0.3f}, c));
            p.push_back(P("Head", PrimitiveType::Sphere, {0, 0.72f, 1.05f}, {},
                          {0.48f, 0.35f, 0.45f}, light));
            p.push_back(P("Tail", PrimitiveType::Capsule, {0, 0.65f, -1.1f}, {90, 0, 0},
                          {0.18f, 0.4f, 0.18f}, c));
            p.push_back(P("Club", PrimitiveType::Sphere, {0, 0.65f, -1.55f}, {},
                          {0.42f, 0.3f, 0.35f}, bone));
            Quadruped(m, 0.45f, 0.5f, -0.5f, 0.25f, 0.25f, 0.24f, dark);
            break;
        case DinoType::Lystrosaurus:  // the stocky digger: barrel body, tusks, short legs
            p.push_back(P("Body", PrimitiveType::Sphere, {0, 0.6f, 0}, {}, {0.95f, 0.8f, 1.2f}, c));
            p.push_back(
                P("Neck", PrimitiveType::Sphere, {0, 0.7f, 0.5f}, {}, {0.5f, 0.5f, 0.3f}, c));
            p.push_back(P("Head", PrimitiveType::Sphere, {0, 0.72f, 0.75f}, {},
                          {0.5f, 0.45f, 0.45f}, light));
            // Turned by 90 degrees, the cylinder lies along z, so its y scale of 0.1 is the
            // snout's depth and its z scale of 0.25 the height.
            p.push_back(P("Snout", PrimitiveType::Cylinder, {0, 0.62f, 0.98f}, {90, 0, 0},
                          {0.3f, 0.1f, 0.25f}, dark));
            // Half a turn about x points the cones downwards.
            p.push_back(P("TuskL", PrimitiveType::Cone, {-0.12f, 0.45f, 1.0f}, {180, 0, 0},
                          {0.06f, 0.16f, 0.06f}, bone));
            p.push_back(P("TuskR", PrimitiveType::Cone, {0.12f, 0.45f, 1.0f}, {180, 0, 0},
                          {0.06f, 0.16f, 0.06f}, bone));
            p.push_back(P("Tail", PrimitiveType::Cone, {0, 0.55f, -0.65f}, {-90, 0, 0},
                          {0.15f, 0.2f, 0.15f}, dark));
            Quadruped(m, 0.35f, 0.35f, -0.35f, 0.2f, 0.2f, 0.22f, dark);
            break;
    }
    return m;
}
