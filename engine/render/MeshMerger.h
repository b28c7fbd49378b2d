#pragma once
// Scenery that never moves, merged into few meshes: models placed one by one are baked into
// world-space vertices, grouped by colour and by stretch of the world (cells of `chunk` world
// units along Z, each side of X = 0 apart), and Build() makes one MeshRenderer per group. A few
// dozen draws instead of thousands of objects; the far groups fall to the camera's culling as
// whole pieces. Faces stay flat shaded as the primitives are. Opaque parts only (a transparent
// part is drawn opaque).
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

struct CompositeModel;
class MeshRenderer;
class Transform;

class MeshMerger {
public:
    explicit MeshMerger(float chunk = 200.f) : chunk_(chunk) {}

    // The model turned `yaw` degrees about Y, scaled uniformly by `scale`, its origin at `at`.
    void Add(const CompositeModel& model, const Vector3& at, float yaw = 0.f, float scale = 1.f);
    // One primitive (a world-space box, cone...).
    void AddPart(PrimitiveType mesh, const Vector3& at, const Quaternion& rotation,
                 const Vector3& scale, const Color& colour);

    // The groups' renderers as children of `parent` (named `name`); the merger is empty after.
    std::vector<MeshRenderer*> Build(Transform* parent, const char* name = "Scenery");
    size_t vertexCount() const;

private:
    struct Group {
        Color colour;
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
    };
    static uint32_t Pack(const Color& c);
    float chunk_;
    std::map<std::pair<int, uint32_t>, Group> groups_;
};

}  // namespace engine
