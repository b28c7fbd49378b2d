/*
 * Checks that JSON prefab descriptions become physics components with the authored values, or a
 * list of errors. The fixture registers the physics loaders, then a test parses a document and
 * hands it to Prefab::FromJson. The good document is instantiated and read back through getters
 * and a ray; the bad one must give no prefab and have each faulty field named.
 */
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/physics/PhysicsPrefabLoaders.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class PrefabLoaderTest : public PhysicsTest {
protected:
    // The base constructor has already installed physics here. GoogleTest builds a new fixture for
    // each test, so this registration can run again in the same process and has to tolerate
    // repeats.
    PrefabLoaderTest() { RegisterPhysicsPrefabLoaders(); }
};

TEST_F(PrefabLoaderTest, AuthoredFieldsReachTheComponents) {
    const nlohmann::json doc = nlohmann::json::parse(R"({
        "name": "Racer", "layer": 3, "position": [0, 1, 0],
        "components": [
            {"type": "Rigidbody", "mass": 4, "drag": 0.5, "angularDrag": 0, "useGravity": false,
             "isKinematic": true, "constraints": "FreezePositionX|FreezeRotation"},
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 1.8,
             "direction": 2}
        ],
        "children": [
            {"name": "Sensor", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 3], "enabled": false},
                {"type": "SphereCollider", "radius": 0.25}
            ]}
        ]
    })");
    DataErrors errors;
    auto prefab = Prefab::FromJson(doc, "data/test_racer.json", errors);
    ASSERT_TRUE(prefab) << errors.Format();
    GameObject* racer = Instantiate(*prefab);
    auto* rb = racer->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->mass(), 4.f);
    EXPECT_EQ(rb->drag(), 0.5f);
    EXPECT_EQ(rb->angularDrag(), 0.f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_TRUE(rb->isKinematic());
    // Names joined with | must be combined, so the check is on the value of both constraints
    // together.
    EXPECT_EQ(static_cast<int>(rb->constraints()), 114);
    auto* cap = racer->GetComponent<CapsuleCollider>();
    EXPECT_EQ(cap->center(), Vector3(0, 1, 0));
    EXPECT_EQ(cap->radius(), 0.3f);
    EXPECT_EQ(cap->height(), 1.8f);
    EXPECT_EQ(cap->direction(), 2);
    EXPECT_EQ(cap->attachedRigidbody(), rb);
    GameObject* sensor = racer->transform()->Find("Sensor")->gameObject();
    auto* box = sensor->GetComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(box->size(), Vector3(2, 1, 3));
    EXPECT_EQ(sensor->GetComponent<SphereCollider>()->radius(), 0.25f);
    // In the world: the capsule is found by a ray on the racer's layer.
    RaycastHit hit;
    // The capsule's centre is at (0, 1, 0) + (0, 1, 0) = (0, 2, 0), right in the ray's path. No
    // step has run since Instantiate, so the collider must be found at once.
    ASSERT_TRUE(Physics::Raycast({0, 2, -5}, {0, 0, 1}, hit, 100, Physics::LayerBit(3)));
    EXPECT_EQ(hit.collider.get(), cap);
}

TEST_F(PrefabLoaderTest, BadFieldsAreReportedTogether) {
    const nlohmann::json doc = nlohmann::json::parse(R"({
        "components": [
            {"type": "CapsuleCollider", "direction": 3, "radius": -1},
            {"type": "BoxCollider", "size": [1, -2, 1], "isTriger": true},
            {"type": "Rigidbody", "mass": 0, "constraints": "FreezeRotationW"}
        ]
    })");
    DataErrors errors;
    auto prefab = Prefab::FromJson(doc, "data/bad.json", errors);
    EXPECT_FALSE(prefab);
    const std::string all = errors.Format();
    for (const char* where :
         {"/components/0/direction", "/components/0/radius", "/components/1/size",
          "/components/1/isTriger", "/components/2/mass", "/components/2/constraints"})
        EXPECT_NE(all.find(std::string("data/bad.json: ") + where), std::string::npos)
            << where << "\n"
            << all;
    // Together with the search above, the exact count shows that checking goes on after the first
    // fault and that nothing else is reported, such as the absent name.
    EXPECT_EQ(errors.errorCount(), 6u) << all;
}

}  // namespace
}  // namespace physicstest
