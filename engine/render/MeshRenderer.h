#pragma once
// Draws a mesh with the object's world transform and a material. Composite models are object
// trees with one MeshRenderer per part (see CompositeModel). Disabling the component (or hiding
// the object) hides the mesh.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveType type, Color color = Color::white());

    std::shared_ptr<const Mesh> mesh = Mesh::Primitive(PrimitiveType::Cube);
    // The object's own material (each renderer has its own copy, so changing it affects only
    // this object).
    Material material;
    // Beyond this many world units from the camera (to the nearest point of its bounds) the mesh
    // is left out; 0: drawn at any distance. For scenery that is only specks far away.
    float cullDistance = 0.f;

    void SetPrimitive(PrimitiveType type) { mesh = Mesh::Primitive(type); }

    // Axis-aligned box around the transformed mesh, world units; false without a mesh.
    bool GetWorldBounds(Vector3& min, Vector3& max) const;

    // Enabled renderers on active objects, in no particular order (the renderer's draw list).
    static const std::vector<MeshRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

private:
    int index_ = -1;
};

}  // namespace engine
