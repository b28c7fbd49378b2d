// The primitive meshes: the sizes data is authored against, and the winding the renderer's
// face culling relies on (a wrong winding makes faces vanish).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// Checks the built-in primitive meshes straight from Mesh::Primitive, with no scene or renderer. A
// table gives the bounds expected for a shape, and the first test walks the triangles to compare
// the winding with the stored normals and, for solids, with a point inside. The remaining tests
// pin down which way the wedge slopes, how names parse, and that a shape keeps one shared mesh
// with its own id.
struct PrimitiveCase {
    PrimitiveType type;
    Vector3 min, max;
    bool closed;  // a solid whose faces all point away from a point inside it
    // The origin suits the centred solids, but a wedge sloping from corner to corner of these
    // bounds has it on the slope itself, where the outward test would give 0. Its row therefore
    // uses (0, -0.2, 0.2), which lies below the slope.
    Vector3 inside{};
};

TEST(PrimitiveMeshes, HaveTheAuthoredSizesAndOutwardFaces) {
    const PrimitiveCase cases[] = {
        {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {PrimitiveType::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Wedge, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, {0, -0.2f, 0.2f}},
        {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, false},
        {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    };
    for (const PrimitiveCase& c : cases) {
        const Mesh& m = *Mesh::Primitive(c.type);
        SCOPED_TRACE(m.name());
        EXPECT_EQ(m.name(), PrimitiveTypeName(c.type));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMin()[k], c.min[k], 0.03f) << k;  // within the facets
            EXPECT_NEAR(m.boundsMax()[k], c.max[k], 0.03f) << k;
        }
        // These two stop the test early: the loop reads i + 1 and i + 2, which needs whole
        // triangles, and an empty list would skip the loop and pass.
        ASSERT_EQ(m.indices().size() % 3, 0u);
        ASSERT_FALSE(m.indices().empty());
        for (size_t i = 0; i < m.indices().size(); i += 3) {
            const MeshVertex& a = m.vertices()[m.indices()[i]];
            const MeshVertex& b = m.vertices()[m.indices()[i + 1]];
            const MeshVertex& d = m.vertices()[m.indices()[i + 2]];
            // The stored normal is the winding's normal (flat shading) ...
            const Vector3 n =
                Vector3::Cross(b.position - a.position, d.position - a.position).normalized();
            // 0.999 allows about 2.5 degrees between the two; swapping two indices of a triangle
            // would turn n round and give about -1.
            ASSERT_GT(Vector3::Dot(n, a.normal), 0.999f) << "triangle " << i / 3;
            // ... and faces out of a solid.
            if (c.closed) {
                const Vector3 mid = (a.position + b.position + d.position) / 3.f;
                // The triangle's centre as seen from the inside point must lie on the side the
                // normal points to. For a cube's top face that is (0, 1, 0) against a centre at y
                // = 0.5, giving 0.5.
                ASSERT_GT(Vector3::Dot(n, mid - c.inside), 0.f) << "triangle " << i / 3;
            }
        }
    }
    // The open shapes skip the outward check above, so the side they face is fixed here: the plane
    // up, the quad toward -Z.
    EXPECT_GT(
        Vector3::Dot(Mesh::Primitive(PrimitiveType::Plane)->vertices()[0].normal, Vector3::up()),
        0.99f);
    EXPECT_GT(
        Vector3::Dot(Mesh::Primitive(PrimitiveType::Quad)->vertices()[0].normal, Vector3::back()),
        0.99f);
}

TEST(PrimitiveMeshes, TheWedgeRisesTowardPlusZ) {
    const Mesh& w = *Mesh::Primitive(PrimitiveType::Wedge);
    for (const MeshVertex& v : w.vertices())
        if (v.position.y > 0.4f) {
            EXPECT_NEAR(v.position.z, 0.5f, 1e-4f);
        }
    // One face slopes up toward +Z: its normal points up and back.
    bool slope = false;
    // A 45 degree slope has about 0.707 in both parts and passes; a level face or an upright one
    // has 0 in one of them and does not.
    for (const MeshVertex& v : w.vertices())
        if (v.normal.y > 0.5f && v.normal.z < -0.5f) slope = true;
    EXPECT_TRUE(slope);
}

TEST(PrimitiveMeshes, NamesParseAndEveryMeshHasItsOwnId) {
    struct Name {
        const char* text;
        bool ok;
        PrimitiveType type;
    };
    // Box and Ramp are accepted as other names for Cube and Wedge, while letter case matters and
    // an empty name is refused.
    const Name names[] = {{"Cube", true, PrimitiveType::Cube},  {"Box", true, PrimitiveType::Cube},
                          {"Ramp", true, PrimitiveType::Wedge}, {"Cone", true, PrimitiveType::Cone},
                          {"cube", false, PrimitiveType::Cube}, {"", false, PrimitiveType::Cube},
                          {"Torus", false, PrimitiveType::Cube}};
    for (const Name& n : names) {
        // Count matches no row, so a parse that reports success without setting t fails the
        // comparison below.
        PrimitiveType t = PrimitiveType::Count;
        EXPECT_EQ(ParsePrimitiveType(n.text, t), n.ok) << n.text;
        if (n.ok) {
            EXPECT_EQ(t, n.type) << n.text;
        }
    }
    EXPECT_NE(Mesh::Primitive(PrimitiveType::Cube)->id(),
              Mesh::Primitive(PrimitiveType::Sphere)->id());
    // Compares pointers, not contents: asking twice must give the same mesh.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube));
}

}  // namespace
