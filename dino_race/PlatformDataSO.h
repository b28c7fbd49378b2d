#pragma once
// The platform segment catalogue: one template per PlatformType. A template is an authored
// tree of pieces (ground boxes with their behaviours, breakable obstacles, trigger volumes,
// decor) plus the end point where the next segment starts; Instantiate builds a fresh copy
// with a PlatformHandler on its root, a "Dev" child and the "endPoint" under it.
#include <string>
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/render/Mesh.h"

namespace engine {
class Transform;
}
class PlatformHandler;

struct SegmentPiece {
    enum class Kind { Ground, Breakable, Stopper, Finish, Decor };
    std::string name;
    Kind kind = Kind::Ground;
    engine::Vector3 position{};  // the box's centre, segment space
    engine::Vector3 rotation{};  // Euler degrees
    engine::Vector3 size{1, 1, 1};
    engine::Color color = engine::Color::white();
    float alpha = 1.f;
    // Ground and Breakable:
    Behaviours behaviours = Behaviours::None;
    engine::Vector3 extraForce{};
    engine::ForceMode forceMode = engine::ForceMode::Force;
    bool forceOnLocalForward = false;
    // Breakable: the pieces it shatters into, as a grid across x, y, z.
    int piecesX = 2, piecesY = 2, piecesZ = 2;
    engine::PrimitiveType mesh = engine::PrimitiveType::Cube;  // Decor
};

struct PlatformTemplate {
    PlatformType platformType = PlatformType::Start;
    engine::Vector3 endPoint{};  // segment space
    std::vector<SegmentPiece> pieces;

    // A fresh copy under `parent`, at the origin of the parent's space.
    PlatformHandler* Instantiate(engine::Transform* parent) const;
};

struct PlatformDataSO {
    std::vector<PlatformTemplate> platformHandlers;

    // The first template of that type, or null.
    const PlatformTemplate* GetPlatform(PlatformType type) const;
};
