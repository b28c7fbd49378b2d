#pragma once
// Triangle meshes built in code. The primitives have the sizes game data is authored against:
// Cube 1 x 1 x 1, Sphere diameter 1, Capsule and Cylinder 2 tall with radius 0.5 (along Y), Plane
// 10 x 10 facing up, Quad 1 x 1 facing -Z, Wedge a 1 x 1 x 1 ramp rising toward +Z, Cone 1 tall
// with radius 0.5 at its base; all centred on their origin. Faces are flat shaded (the low-poly
// look). A mesh built at run time may carry a colour per vertex (many differently coloured parts
// merged into one draw); the material's colour tints it. Meshes never change once made; the
// renderer uploads each one once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class PrimitiveType { Cube = 0, Sphere, Capsule, Cylinder, Plane, Quad, Wedge, Cone, Count };

// "Cube" (also "Box"), "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Wedge" (also "Ramp"),
// "Cone"; false for anything else.
bool ParsePrimitiveType(std::string_view name, PrimitiveType& out);
const char* PrimitiveTypeName(PrimitiveType type);

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

class Mesh {
public:
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);
    // `colors`: one per vertex, or empty.
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
         std::vector<Color> colors);

    static const std::shared_ptr<const Mesh>& Primitive(PrimitiveType type);
    // The unit cube with its top split into cellsX x cellsZ squares (each clamped to 1..128) and
    // its sides into as many columns, for shaders that move the top (waves). One mesh per size
    // for the whole process.
    static std::shared_ptr<const Mesh> GridCube(int cellsX, int cellsZ);
    // The same for a box `sizeX` x `sizeZ` world units wide and long: cells of about `cell`
    // units along Z (at most 128) and, along X, within `fine` units of the middle, growing
    // outward from there (a wide sea keeps square cells where the camera looks closely and few
    // vertices out to the horizon). One mesh per size for the whole process.
    static std::shared_ptr<const Mesh> GradedGridCube(float sizeX, float sizeZ, float cell,
                                                      float fine);

    const std::string& name() const { return name_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    // Empty, or one per vertex.
    const std::vector<Color>& colors() const { return colors_; }
    Vector3 boundsMin() const { return min_; }
    Vector3 boundsMax() const { return max_; }
    // Unique for the process; the renderer keys its buffers by it.
    uint32_t id() const { return id_; }

private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Color> colors_;
    Vector3 min_, max_;
    uint32_t id_;
};

}  // namespace engine
