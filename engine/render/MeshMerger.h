#pragma once
// Scenery that never moves, merged into few meshes: models, primitives or meshes placed one by
// one are baked into world-space vertices and grouped by stretch of the world, and Build() makes
// one MeshRenderer per group. A few dozen draws instead of thousands of objects; the far groups
// fall to the camera's culling as whole pieces. Faces stay flat shaded as the primitives are.
// Opaque parts only (a transparent part is drawn opaque).
//
// A group is a stretch of `chunk` world units along Z, each side of X = 0 apart (a course), or
// a square cell of the ground plane `chunk` units on a side (a town). Either one mesh per colour
// and group, or, with colours on the vertices, one mesh per group across all colours.
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

struct CompositeModel;
struct Matrix4x4;
class MeshRenderer;
class Transform;

class MeshMerger {
public:
    struct Options {
        float chunk = 200.f;          // a group's length (or a cell's side), world units
        bool cells = false;           // square cells of the ground plane, not stretches along Z
        bool colourPerVertex = false;  // one mesh across colours, each part's colour on its vertices
        // Faces turned to the ground and lying at a model's base are left out: never seen when
        // the camera stays above the land.
        bool dropBase = false;
    };

    explicit MeshMerger(float chunk = 200.f) : MeshMerger(Options{chunk}) {}
    explicit MeshMerger(const Options& options) : options_(options) {}

    // The model turned `yaw` degrees about Y, scaled uniformly by `scale`, its origin at `at`;
    // it goes whole into the group where its origin lies.
    void Add(const CompositeModel& model, const Vector3& at, float yaw = 0.f, float scale = 1.f);
    // One primitive (a world-space box, cone...).
    void AddPart(PrimitiveType mesh, const Vector3& at, const Quaternion& rotation,
                 const Vector3& scale, const Color& colour);
    // Any mesh placed by `m` (the translation, `rotation` and `scale`), grouped by `at`.
    void AddMesh(const Mesh& mesh, const Matrix4x4& m, const Quaternion& rotation,
                 const Vector3& scale, const Color& colour, const Vector3& at);

    // The groups' renderers as children of `parent` (named `name`), their vertices in world
    // space however `parent` is placed; the merger is empty after.
    std::vector<MeshRenderer*> Build(Transform* parent, const char* name = "Scenery");
    size_t vertexCount() const;

private:
    struct Group {
        Color colour;
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
        std::vector<Color> colours;  // per vertex, when colours go on the vertices
    };
    static uint32_t Pack(const Color& c);
    // `base`: the height of the model's foot, for dropBase; -infinity for none.
    void Bake(const Mesh& mesh, const Matrix4x4& m, const Quaternion& rotation,
              const Vector3& scale, const Color& colour, const Vector3& at, float base);

    Options options_;
    std::map<std::tuple<int, int, uint32_t>, Group> groups_;
};

}  // namespace engine
