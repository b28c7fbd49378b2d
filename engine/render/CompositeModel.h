#pragma once
// Models built from primitives: each part becomes a child object with its own MeshRenderer, so
// game code can find, hide or recolour a part by name ("Body", "WheelFL"). Authored looks are
// written as ModelLook (ModelLook.h) and resolved into one of these; code may also list parts.
//
//   CompositeModel car{"Car", {
//       {"Body",  PrimitiveType::Cube,     {0, 0.5f, 0},  {},         {1.2f, 0.5f, 2.2f}, red},
//       {"Wheel", PrimitiveType::Cylinder, {0.6f, 0.25f, 0.7f}, {0, 0, 90}, {0.5f, 0.1f, 0.5f},
//       black},
//   }};
//   GameObject* go = car.Build(parent);
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class GameObject;
class Transform;

struct ModelPart {
    std::string name;
    PrimitiveType mesh = PrimitiveType::Cube;
    Vector3 position{};
    Vector3 rotation{};  // Euler degrees
    Vector3 scale{1, 1, 1};
    Color color = Color::white();
    RenderMode renderMode = RenderMode::Opaque;
};

struct CompositeModel {
    std::string name;
    std::vector<ModelPart> parts;

    // A root object named `name` under `parent` with one child per part, in order.
    GameObject* Build(Transform* parent = nullptr) const;
    // Adds the parts under an existing object.
    void BuildInto(GameObject* root) const;
};

}  // namespace engine
