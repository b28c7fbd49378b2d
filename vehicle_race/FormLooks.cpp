#include "vehicle_race/FormLooks.h"

using engine::Color;
using engine::CompositeModel;
using engine::ModelPart;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

const Color kTyre = Color::Hex(0x222222);
const Color kGlass = Color::Hex(0x9BD4F5);
const Color kMetal = Color::Hex(0x8A8F98);
const Color kSkin = Color::Hex(0xF2C79B);

ModelPart Box(const char* name, Vector3 pos, Vector3 scale, Color c) {
    return {name, PrimitiveType::Cube, pos, {}, scale, c};
}
ModelPart Wheel(const char* name, float x, float y, float z, float d, float w = 0.25f) {
    return {name, PrimitiveType::Cylinder, {x, y, z}, {0, 0, 90}, {d, w * 0.5f, d}, kTyre};
}
void Wheels4(CompositeModel& m, float x, float y, float zf, float zb, float d) {
    m.parts.push_back(Wheel("WheelFL", -x, y, zf, d));
    m.parts.push_back(Wheel("WheelFR", x, y, zf, d));
    m.parts.push_back(Wheel("WheelBL", -x, y, zb, d));
    m.parts.push_back(Wheel("WheelBR", x, y, zb, d));
}

}  // namespace

CompositeModel FormModel(VehicleType type, const Color& tint) {
    CompositeModel m{ToString(type), {}};
    auto& p = m.parts;
    switch (type) {
        case VehicleType::Stickman:
            p.push_back(
                {"Head", PrimitiveType::Sphere, {0, 1.6f, 0}, {}, {0.38f, 0.38f, 0.38f}, kSkin});
            p.push_back(
                {"Body", PrimitiveType::Capsule, {0, 1.05f, 0}, {}, {0.34f, 0.38f, 0.3f}, tint});
            p.push_back({"LegL",
                         PrimitiveType::Capsule,
                         {-0.1f, 0.4f, 0},
                         {},
                         {0.14f, 0.38f, 0.14f},
                         tint});
            p.push_back(
                {"LegR", PrimitiveType::Capsule, {0.1f, 0.4f, 0}, {}, {0.14f, 0.38f, 0.14f}, tint});
            break;
        case VehicleType::Car:
        case VehicleType::car: {
            const bool sporty = type == VehicleType::car;
            p.push_back(Box("Body", {0, 0.45f, 0},
                            {sporty ? 1.2f : 1.5f, 0.45f, sporty ? 2.4f : 2.9f}, tint));
            p.push_back(Box("Cabin", {0, 0.85f, sporty ? -0.2f : -0.1f},
                            {sporty ? 1.0f : 1.3f, 0.4f, sporty ? 1.0f : 1.5f}, kGlass));
            Wheels4(m, sporty ? 0.62f : 0.78f, 0.3f, sporty ? 0.8f : 1.0f, sporty ? -0.8f : -1.0f,
                    0.6f);
            break;
        }
        case VehicleType::Jeep:
            p.push_back(Box("Body", {0, 0.75f, 0}, {1.6f, 0.6f, 2.8f}, tint));
            p.push_back(Box("Roll", {0, 1.3f, -0.4f}, {1.5f, 0.5f, 1.2f}, kMetal));
            Wheels4(m, 0.85f, 0.42f, 1.0f, -1.0f, 0.85f);
            break;
        case VehicleType::Glider:
            p.push_back(Box("Wing", {0, 1.9f, 0}, {4.2f, 0.08f, 1.1f}, tint));
            p.push_back(Box("Frame", {0, 1.3f, 0}, {0.08f, 1.1f, 0.08f}, kMetal));
            break;
        case VehicleType::Boat:
            p.push_back(Box("Hull", {0, 0.35f, 0}, {1.4f, 0.5f, 3.0f}, tint));
            p.push_back(
                {"Bow", PrimitiveType::Wedge, {0, 0.35f, 1.8f}, {}, {1.4f, 0.5f, 0.7f}, tint});
            p.push_back(Box("Motor", {0, 0.6f, -1.5f}, {0.4f, 0.6f, 0.3f}, kMetal));
            break;
        case VehicleType::ZombieTruck:
            p.push_back(Box("Body", {0, 0.9f, 0}, {1.8f, 0.9f, 3.2f}, tint));
            p.push_back({"Spikes",
                         PrimitiveType::Cone,
                         {0, 0.9f, 1.75f},
                         {90, 0, 0},
                         {1.6f, 0.4f, 0.9f},
                         kMetal});
            Wheels4(m, 0.95f, 0.5f, 1.1f, -1.1f, 1.0f);
            break;
        case VehicleType::Cycle:
            p.push_back(Box("Frame", {0, 0.65f, 0}, {0.12f, 0.12f, 1.3f}, tint));
            p.push_back(Wheel("WheelF", 0, 0.38f, 0.6f, 0.75f, 0.1f));
            p.push_back(Wheel("WheelB", 0, 0.38f, -0.6f, 0.75f, 0.1f));
            break;
        case VehicleType::Tank:
            p.push_back(Box("Hull", {0, 0.6f, 0}, {2.0f, 0.7f, 3.2f}, tint));
            p.push_back(Box("Turret", {0, 1.15f, -0.2f}, {1.2f, 0.5f, 1.3f}, tint));
            p.push_back({"Gun",
                         PrimitiveType::Cylinder,
                         {0, 1.2f, 1.1f},
                         {90, 0, 0},
                         {0.18f, 0.8f, 0.18f},
                         kMetal});
            p.push_back(Box("TrackL", {-1.05f, 0.35f, 0}, {0.35f, 0.6f, 3.3f}, kTyre));
            p.push_back(Box("TrackR", {1.05f, 0.35f, 0}, {0.35f, 0.6f, 3.3f}, kTyre));
            break;
        case VehicleType::Quad:
            p.push_back(Box("Body", {0, 0.75f, 0}, {1.3f, 0.5f, 1.9f}, tint));
            Wheels4(m, 0.8f, 0.45f, 0.7f, -0.7f, 0.9f);
            break;
        case VehicleType::HeavyBike:
            p.push_back(Box("Body", {0, 0.75f, 0}, {0.45f, 0.5f, 1.8f}, tint));
            p.push_back(Wheel("WheelF", 0, 0.42f, 0.85f, 0.8f, 0.2f));
            p.push_back(Wheel("WheelB", 0, 0.42f, -0.85f, 0.8f, 0.2f));
            break;
        case VehicleType::Airplane:
            p.push_back({"Fuselage",
                         PrimitiveType::Capsule,
                         {0, 0.8f, 0},
                         {90, 0, 0},
                         {0.7f, 1.6f, 0.7f},
                         tint});
            p.push_back(Box("Wings", {0, 0.85f, 0.2f}, {4.4f, 0.1f, 0.9f}, Color::white()));
            p.push_back(Box("Tail", {0, 1.3f, -1.4f}, {0.1f, 0.8f, 0.6f}, tint));
            break;
        case VehicleType::SnowVan:
            p.push_back(Box("Body", {0, 0.9f, 0}, {1.6f, 0.9f, 2.8f}, tint));
            p.push_back(Box("SkiL", {-0.6f, 0.15f, 0}, {0.25f, 0.1f, 3.2f}, kMetal));
            p.push_back(Box("SkiR", {0.6f, 0.15f, 0}, {0.25f, 0.1f, 3.2f}, kMetal));
            break;
        case VehicleType::HoverBoard:
            p.push_back(Box("Board", {0, 0.25f, 0}, {0.7f, 0.1f, 1.6f}, tint));
            p.push_back({"Glow",
                         PrimitiveType::Cylinder,
                         {0, 0.12f, 0},
                         {},
                         {0.6f, 0.03f, 1.2f},
                         Color::Hex(0x6CF3FF)});
            break;
        case VehicleType::Train:
            p.push_back(Box("Engine", {0, 1.0f, 0}, {1.7f, 1.3f, 3.6f}, tint));
            p.push_back({"Chimney",
                         PrimitiveType::Cylinder,
                         {0, 1.9f, 1.2f},
                         {},
                         {0.4f, 0.35f, 0.4f},
                         kTyre});
            Wheels4(m, 0.8f, 0.35f, 1.2f, -1.2f, 0.7f);
            break;
    }
    return m;
}
