/*
 * Generates triangle meshes in code and hands them out as shared, immutable objects. The shape
 * functions feed corner points to Builder, which works out the face normals, and its arrays then
 * move into a Mesh; round shapes describe a profile that Lathe sweeps around Y. The Mesh
 * constructor assigns the id and measures the bounds. Primitive fills its whole table on first
 * use, while the two grid functions each keep a map under a mutex, so that equal sizes share one
 * mesh.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <compare>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Atomic, so that meshes constructed on different threads still get different ids; counting starts
// at 1.
std::atomic<uint32_t> g_nextId{1};

// Collects flat-shaded triangles. Triangles are given counter-clockwise as seen from outside
// in a right-handed reading of the numbers (cross(b - a, c - a) points out); the renderer's
// front-face rule matches that.
struct Builder {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> i;
    void Tri(Vector3 a, Vector3 b, Vector3 c) {
        Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        // A triangle whose normal comes out zero faces nowhere and is dropped, so shapes may pass
        // collapsed corners.
        if (n.sqrMagnitude() == 0.f) return;
        // Each triangle gets three vertices of its own: a corner shared with a neighbouring face
        // would need two normals, and flat shading would be lost.
        const auto base = static_cast<uint32_t>(v.size());
        v.push_back({a, n});
        v.push_back({b, n});
        v.push_back({c, n});
        i.insert(i.end(), {base, base + 1, base + 2});
    }
    // a b c d around the face, counter-clockwise from outside.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        // Both halves start at a and keep the order around the face, so they wind the same way.
        // The four corners should lie in one plane, or the halves get different normals.
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

// Angle 0 lies on +X and growing angles turn toward +Z; the winding in Lathe depends on this
// direction.
Vector3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// Moves the arrays out of the builder, which is not to be used for its contents afterwards.
std::shared_ptr<const Mesh> Make(const char* name, Builder& b) {
    return std::make_shared<const Mesh>(name, std::move(b.v), std::move(b.i));
}

std::shared_ptr<const Mesh> MakeCube() {
    Builder b;
    const float h = 0.5f;
    // +X, -X, +Y, -Y, +Z, -Z
    b.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
    b.Quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});
    b.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
    b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
    b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
    b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
    return Make("Cube", b);
}

std::shared_ptr<const Mesh> MakeWedge() {
    Builder b;
    const float h = 0.5f;
    // Bottom, back wall at +Z, the slope from the front bottom edge up to the back top edge.
    b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
    b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
    // The slope rises from y = -0.5 at z = -0.5 to y = 0.5 at z = 0.5, so its normal points up and
    // toward -Z.
    b.Quad({-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h});
    // The triangular sides, +X first, then -X with the order mirrored so that it also faces
    // outward.
    b.Tri({h, -h, -h}, {h, h, h}, {h, -h, h});
    b.Tri({-h, -h, h}, {-h, h, h}, {-h, -h, -h});
    return Make("Wedge", b);
}

// A body of revolution around Y from a profile of (radius, y) points, bottom to top.
void Lathe(Builder& b, const std::vector<std::array<float, 2>>& profile, int segments) {
    const float step = 2.f * Mathf::PI / segments;
    // Each pair of neighbouring profile points makes one band. The points must run bottom to top:
    // the reverse order would turn the faces inward. Writing k + 1 on the left keeps an empty
    // profile from wrapping around size() - 1.
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const auto [r0, y0] = profile[k];
        const auto [r1, y1] = profile[k + 1];
        for (int s = 0; s < segments; ++s) {
            const float a0 = s * step, a1 = (s + 1) * step;
            const Vector3 p00 = Ring(a0, r0, y0), p10 = Ring(a1, r0, y0);
            const Vector3 p01 = Ring(a0, r1, y1), p11 = Ring(a1, r1, y1);
            // Where a ring shrinks to a point on the axis, two of the four corners coincide and
            // one triangle closes the segment instead of a quad.
            if (r0 <= 1e-6f)
                b.Tri(p00, p01, p11);
            else if (r1 <= 1e-6f)
                b.Tri(p00, p01, p10);
            else
                b.Quad(p00, p01, p11, p10);
        }
    }
}

std::shared_ptr<const Mesh> MakeSphere() {
    Builder b;
    std::vector<std::array<float, 2>> profile;
    const int rings = 6;
    for (int k = 0; k <= rings; ++k) {
        // The angle climbs from -90 to 90 degrees in steps of 30; at k = 1 it is -60 degrees,
        // giving radius 0.25 and y of about -0.433.
        const float t = -Mathf::PI / 2 + Mathf::PI * k / rings;
        profile.push_back({0.5f * std::cos(t), 0.5f * std::sin(t)});
    }
    // Rounding can leave the cosine at the poles slightly off zero; exact zeros put both end
    // points on the axis.
    profile.front()[0] = 0;
    profile.back()[0] = 0;
    Lathe(b, profile, 10);
    return Make("Sphere", b);
}

std::shared_ptr<const Mesh> MakeCapsule() {
    Builder b;
    std::vector<std::array<float, 2>> profile;
    const int cap = 3;
    for (int k = 0; k <= cap; ++k) {  // bottom hemisphere
        const float t = -Mathf::PI / 2 + (Mathf::PI / 2) * k / cap;
        profile.push_back({0.5f * std::cos(t), -0.5f + 0.5f * std::sin(t)});
    }
    // The bottom half ends at (0.5, -0.5) and this one starts at (0.5, 0.5), so the band Lathe
    // makes between them is the straight side. With the caps, the capsule reaches from y = -1 to
    // 1.
    for (int k = 0; k <= cap; ++k) {  // top hemisphere
        const float t = (Mathf::PI / 2) * k / cap;
        profile.push_back({0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    profile.front()[0] = 0;
    profile.back()[0] = 0;
    Lathe(b, profile, 10);
    return Make("Capsule", b);
}

std::shared_ptr<const Mesh> MakeCylinder() {
    Builder b;
    // Starting and ending at radius 0 closes the tube with flat caps: 10 triangles for each cap
    // and 20 for the side.
    Lathe(b, {{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, 10);
    return Make("Cylinder", b);
}

std::shared_ptr<const Mesh> MakeCone() {
    Builder b;
    Lathe(b, {{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, 8);
    return Make("Cone", b);
}

std::shared_ptr<const Mesh> MakePlane() {
    Builder b;
    // A grid, so that per-vertex work (fog is per pixel, but depth precision and lighting of a
    // huge ground) stays even across it.
    const int n = 10;
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z) {
            // Cell 0 spans -5 to -4 and cell 9 spans 4 to 5, which centres the 10 x 10 plane on
            // the origin.
            const float x0 = -5.f + x, x1 = x0 + 1, z0 = -5.f + z, z1 = z0 + 1;
            b.Quad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
        }
    return Make("Plane", b);
}

std::shared_ptr<const Mesh> MakeQuad() {
    Builder b;
    b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    return Make("Quad", b);
}

}  // namespace

// The match is exact, including upper and lower case. On an unknown name `out` keeps its value, so
// a caller's default survives.
bool ParsePrimitiveType(std::string_view name, PrimitiveType& out) {
    struct Entry {
        std::string_view name;
        PrimitiveType type;
    };
    static constexpr Entry kNames[] = {
        {"Cube", PrimitiveType::Cube},         {"Box", PrimitiveType::Cube},
        {"Sphere", PrimitiveType::Sphere},     {"Capsule", PrimitiveType::Capsule},
        {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},
        {"Quad", PrimitiveType::Quad},         {"Wedge", PrimitiveType::Wedge},
        {"Ramp", PrimitiveType::Wedge},        {"Cone", PrimitiveType::Cone},
    };
    for (const Entry& e : kNames)
        if (e.name == name) {
            out = e.type;
            return true;
        }
    return false;
}

const char* PrimitiveTypeName(PrimitiveType type) {
    // Indexed by the enum's value, so the order here must follow PrimitiveType; a new type needs
    // its name at the same place. Count and values beyond it give "?".
    static constexpr const char* kNames[] = {"Cube",  "Sphere", "Capsule", "Cylinder",
                                             "Plane", "Quad",   "Wedge",   "Cone"};
    const auto i = static_cast<size_t>(type);
    return i < std::size(kNames) ? kNames[i] : "?";
}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
    : Mesh(std::move(name), std::move(vertices), std::move(indices), {}) {}

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
           std::vector<Color> colors)
    : name_(std::move(name)),
      vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      colors_(std::move(colors)),
      id_(g_nextId++) {
    // A partial table would be read past its end; without one the material's colour alone shows.
    if (colors_.size() != vertices_.size()) colors_.clear();
    if (vertices_.empty()) return;
    // Starting from a real vertex rather than from zero keeps the origin out of the box of a mesh
    // that lies away from it.
    min_ = max_ = vertices_[0].position;
    for (const MeshVertex& v : vertices_)
        for (int k = 0; k < 3; ++k) {
            min_[k] = std::min(min_[k], v.position[k]);
            max_[k] = std::max(max_[k], v.position[k]);
        }
}

const std::shared_ptr<const Mesh>& Mesh::Primitive(PrimitiveType type) {
    static std::once_flag once;
    static std::array<std::shared_ptr<const Mesh>, static_cast<size_t>(PrimitiveType::Count)>
        meshes;
    // Threads that arrive during the first call wait until the whole table is filled; after that
    // it is only read, so no lock is needed. A new primitive type must be added here, or its entry
    // stays null.
    std::call_once(once, [] {
        meshes[static_cast<size_t>(PrimitiveType::Cube)] = MakeCube();
        meshes[static_cast<size_t>(PrimitiveType::Sphere)] = MakeSphere();
        meshes[static_cast<size_t>(PrimitiveType::Capsule)] = MakeCapsule();
        meshes[static_cast<size_t>(PrimitiveType::Cylinder)] = MakeCylinder();
        meshes[static_cast<size_t>(PrimitiveType::Plane)] = MakePlane();
        meshes[static_cast<size_t>(PrimitiveType::Quad)] = MakeQuad();
        meshes[static_cast<size_t>(PrimitiveType::Wedge)] = MakeWedge();
        meshes[static_cast<size_t>(PrimitiveType::Cone)] = MakeCone();
    });
    // An out-of-range type, Count included, gets the last entry, the cone. The returned reference
    // points into the static table and so outlives the call.
    const auto i = std::min(static_cast<size_t>(type), meshes.size() - 1);
    return meshes[i];
}

namespace {

// The unit cube with its top split at the cuts (-0.5 .. 0.5, in order, both ends included).
std::shared_ptr<const Mesh> GridCubeAt(const std::vector<float>& xs, const std::vector<float>& zs,
                                       std::string name) {
    Builder b;
    const float h = 0.5f;
    const auto cellsX = static_cast<int>(xs.size()) - 1, cellsZ = static_cast<int>(zs.size()) - 1;
    auto x = [&](int i) { return xs[static_cast<size_t>(i)]; };
    auto z = [&](int k) { return zs[static_cast<size_t>(k)]; };
    // The top shares its vertices (the shader works out the normals of the moved surface).
    const auto top = static_cast<uint32_t>(b.v.size());
    for (int k = 0; k <= cellsZ; ++k)
        for (int i = 0; i <= cellsX; ++i) b.v.push_back({{x(i), h, z(k)}, {0, 1, 0}});
    const auto row = static_cast<uint32_t>(cellsX + 1);
    for (int k = 0; k < cellsZ; ++k)
        for (int i = 0; i < cellsX; ++i) {
            // Vertices lie row by row along X, so `a` is the cell's corner at the lower x and z.
            // With 2 cells along X a row holds 3 vertices; cell i = 1, k = 1 starts at 4 and uses
            // corners 4, 7, 8 and 5.
            const uint32_t a = top + static_cast<uint32_t>(k) * row + static_cast<uint32_t>(i);
            // Counter-clockwise seen from above (+Y), as Builder::Quad's faces.
            b.i.insert(b.i.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    // The walls are cut at the same places as the top, so that each top edge vertex has a wall
    // vertex at the same position and no gap opens when a shader moves both.
    for (int i = 0; i < cellsX; ++i) {
        b.Quad({x(i), -h, -h}, {x(i), h, -h}, {x(i + 1), h, -h}, {x(i + 1), -h, -h});
        b.Quad({x(i + 1), -h, h}, {x(i + 1), h, h}, {x(i), h, h}, {x(i), -h, h});
    }
    for (int k = 0; k < cellsZ; ++k) {
        b.Quad({h, -h, z(k)}, {h, h, z(k)}, {h, h, z(k + 1)}, {h, -h, z(k + 1)});
        b.Quad({-h, -h, z(k + 1)}, {-h, h, z(k + 1)}, {-h, h, z(k)}, {-h, -h, z(k)});
    }
    b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
    return std::make_shared<const Mesh>(std::move(name), std::move(b.v), std::move(b.i));
}

// Needs at least one cell, which the callers ensure by clamping; 4 cells give -0.5, -0.25, 0,
// 0.25, 0.5.
std::vector<float> EvenCuts(int cells) {
    std::vector<float> cuts;
    for (int i = 0; i <= cells; ++i)
        cuts.push_back(-0.5f + static_cast<float>(i) / static_cast<float>(cells));
    return cuts;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::GridCube(int cellsX, int cellsZ) {
    // Clamping comes before the lookup, so requests for 200 and 128 cells share one entry.
    cellsX = std::clamp(cellsX, 1, 128);
    cellsZ = std::clamp(cellsZ, 1, 128);
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::shared_ptr<const Mesh>> made;
    // Held while the mesh is built as well, so two threads asking for the same new size cannot
    // both build it. The lookup below inserts a null pointer for a new key, which is then filled
    // through the reference.
    std::lock_guard lock(mutex);
    auto& slot = made[{cellsX, cellsZ}];
    if (!slot)
        slot = GridCubeAt(EvenCuts(cellsX), EvenCuts(cellsZ),
                          "GridCube" + std::to_string(cellsX) + "x" + std::to_string(cellsZ));
    return slot;
}

std::shared_ptr<const Mesh> Mesh::GradedGridCube(float sizeX, float sizeZ, float cell, float fine) {
    // The lower limit keeps the divisions by sizeX below away from zero; a negative size counts as
    // its absolute value.
    sizeX = std::max(std::fabs(sizeX), 1e-3f);
    sizeZ = std::max(std::fabs(sizeZ), 1e-3f);
    cell = std::max(cell, 0.05f);
    fine = std::clamp(fine, 0.f, sizeX * 0.5f);
    const int cellsZ = std::clamp(static_cast<int>(std::ceil(sizeZ / cell)), 1, 128);
    // Half the X cuts in world units from the middle: even cells out to `fine`, then each cell a
    // third longer than the one before it, the last one stretched or dropped to end at the edge.
    const float half = sizeX * 0.5f;
    const int fineCells = std::clamp(static_cast<int>(std::ceil(fine / cell)), 1, 64);
    std::vector<float> out;
    for (int i = 0; i <= fineCells; ++i) out.push_back(std::min(half, fine * i / fineCells));
    float step = fine > 0.f ? fine / fineCells : cell;
    // For sizeX = 20, cell = 1 and fine = 4, the even cuts are 0 to 4, then come about 5.33 and
    // 7.11; the next would be 9.48, closer to the edge at 10 than half a step, so it becomes 10.
    // The size limit bounds the vertex count for very wide boxes, and the line after the loop then
    // pulls the last cut to the edge.
    while (out.back() < half - 1e-4f && out.size() < 96) {
        step *= 4.f / 3.f;
        float next = out.back() + step;
        if (next > half - step * 0.5f) next = half;  // no sliver at the edge
        out.push_back(next);
    }
    out.back() = half;
    std::vector<float> xs;
    // Mirrors the half from the edge inward and stops before index 0, so the middle cut is added
    // just once, by the next loop. Dividing by sizeX brings world units back to the unit cube.
    for (size_t i = out.size(); i-- > 1;) xs.push_back(-out[i] / sizeX);
    for (float v : out) xs.push_back(v / sizeX);
    // Exact ends, free of rounding, meet the walls that GridCubeAt places at -0.5 and 0.5.
    xs.front() = -0.5f, xs.back() = 0.5f;

    struct KeyT {
        int x, z, c, f;
        auto operator<=>(const KeyT&) const = default;
    };
    // Keys are in hundredths of a unit: 12.341 and 12.344 both become 1234 and share whichever
    // mesh was made first. Whole numbers also order reliably in the map, which floats with
    // rounding noise would not.
    auto q = [](float v) { return static_cast<int>(std::lround(v * 100.f)); };
    static std::mutex mutex;
    static std::map<KeyT, std::shared_ptr<const Mesh>> made;
    std::lock_guard lock(mutex);
    auto& slot = made[{q(sizeX), q(sizeZ), q(cell), q(fine)}];
    if (!slot)
        slot = GridCubeAt(xs, EvenCuts(cellsZ),
                          "GradedGridCube" + std::to_string(xs.size() - 1) + "x" +
                              std::to_string(cellsZ));
    return slot;
}

}  // namespace engine
