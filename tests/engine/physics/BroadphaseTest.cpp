// What the broadphase must keep true however its trees are built and refreshed: a scene without
// colliders makes no Bullet world, a long course built at once is found by rays wherever they
// are cast (also after its tree is rebuilt and after a script moved one of its pieces), ties
// between colliders go the same way every time, and a body moved after a ray cast refreshed its
// bounds is seen where it went by the next step.
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class BroadphaseTest : public PhysicsTest {
protected:
    // `n` unit boxes end to end along +Z from z = first, tops at y = 0.5, created front to back
    // as a course is.
    void Course(int first, int n) {
        for (int i = first; i < first + n; ++i)
            tiles.push_back(Box("tile" + std::to_string(i), {0, 0, float(i)}));
    }
    std::string DownHit(float z, float* height = nullptr) {
        RaycastHit hit;
        if (!Physics::Raycast({0, 5, z}, {0, -1, 0}, hit, 20.f)) return "nothing";
        if (height) *height = hit.point.y;
        return hit.collider->name();
    }
    std::vector<BoxCollider*> tiles;
};

TEST_F(BroadphaseTest, ScenesWithoutCollidersMakeNoBulletWorld) {
    t.engine().RegisterScene(
        1, "empty", [](Scene&) { GameObject::Create("prop"); }, nullptr);
    Object("prop", {0, 0, 0});
    Steps(3);
    EXPECT_FALSE(world().stats().bulletWorld);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));

    Box("crate", {0, 0, 0});
    EXPECT_TRUE(world().stats().bulletWorld);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));

    // The next scene and the persistent one hold no collider: neither has a world.
    t.engine().SwitchScene(1);
    Steps(2);
    int scenes = 0;
    t.engine().ForEachLoadedScene([&](Scene& s) {
        ++scenes;
        PhysicsWorld* w = PhysicsWorld::Of(s);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->stats().bulletWorld) << s.name();
    });
    EXPECT_GE(scenes, 1);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(BroadphaseTest, ALongCourseIsFoundEverywhereAcrossTreeRebuildsAndMoves) {
    Course(0, 400);
    Object("racer", {3, 2, 0})
        ->AddComponent<SphereCollider>()
        ->gameObject()
        ->AddComponent<Rigidbody>();
    Steps(5);  // the course has settled into the broadphase's resting tree, rebuilt
    for (int z : {0, 1, 57, 199, 200, 333, 399}) {
        SCOPED_TRACE(z);
        EXPECT_EQ(DownHit(float(z)), "tile" + std::to_string(z));
    }
    EXPECT_EQ(DownHit(401.f), "nothing");

    // A script lifts one piece: rays find it at once after a sync, and after the steps that
    // let it settle again.
    tiles[250]->transform()->SetPosition({0, 2, 250});
    Physics::SyncTransforms();
    float y = 0;
    EXPECT_EQ(DownHit(250.f, &y), "tile250");
    EXPECT_NEAR(y, 2.5f, 1e-4f);

    // A second batch makes the tree be rebuilt again, with the lifted piece in it.
    Course(400, 300);
    Steps(5);
    for (int z : {250, 401, 550, 699}) {
        SCOPED_TRACE(z);
        EXPECT_EQ(DownHit(float(z), &y), "tile" + std::to_string(z));
        EXPECT_NEAR(y, z == 250 ? 2.5f : 0.5f, 1e-4f);
    }
}

TEST_F(BroadphaseTest, EqualDistancesGoToTheOlderColliderWhateverTheTree) {
    // Some tiles have a twin made later in the same place (two colliders on one platform): a
    // ray meets both at exactly the same distance.
    Course(0, 300);
    const int twins[] = {0, 40, 151, 299};
    for (int i : twins) Box("twin" + std::to_string(i), {0, 0, float(i)});
    Object("racer", {3, 2, 0})
        ->AddComponent<SphereCollider>()
        ->gameObject()
        ->AddComponent<Rigidbody>();
    // Before the course settles (one tree), after (another), and after the rebuild.
    for (int steps : {0, 1, 5}) {
        Steps(steps);
        for (int i : twins) {
            SCOPED_TRACE(testing::Message() << "after " << steps << " steps, tile " << i);
            EXPECT_EQ(DownHit(float(i)), "tile" + std::to_string(i));
            const std::vector<RaycastHit> all =
                Physics::RaycastAll({0, 5, float(i)}, {0, -1, 0}, 20.f);
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[0].collider->name(), "tile" + std::to_string(i));
            EXPECT_EQ(all[1].collider->name(), "twin" + std::to_string(i));
        }
    }
}

TEST_F(BroadphaseTest, ABodyMovedAfterARayIsSeenWhereItWentByTheNextStep) {
    struct Case {
        const char* how;
        void (*move)(Rigidbody* rb, Collider* c);
    };
    const Case cases[] = {
        {"transform",
         [](Rigidbody* rb, Collider*) {
             rb->transform()->Translate({0, 0, 10});
         }},
        {"SetPosition",
         [](Rigidbody* rb, Collider*) { rb->SetPosition(rb->position() + Vector3(0, 0, 10)); }},
        {"MovePosition",
         [](Rigidbody* rb, Collider*) { rb->MovePosition(rb->position() + Vector3(0, 0, 10)); }},
        {"grown",
         [](Rigidbody*, Collider* c) {
             static_cast<BoxCollider*>(c)->SetSize({1, 1, 20});  // reaches into the zone
         }},
    };
    // Each case far from the others: a body at rest, a trigger zone ahead of it.
    std::vector<std::vector<std::string>> seen(std::size(cases));
    std::vector<Rigidbody*> bodies;
    std::vector<BoxCollider*> shapes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 100.f * float(i);
        Box("zone", {x, 0, 10}, {1, 1, 1}, 0, true);
        GameObject* body = Object("body", {x, 0, 0});
        shapes.push_back(body->AddComponent<BoxCollider>());
        bodies.push_back(body->AddComponent<Rigidbody>());
        bodies.back()->SetUseGravity(false);
        body->AddComponent<Recorder>()->log = &seen[i];
    }
    Steps(3);
    // A ray refreshes the bodies' bounds where they rest; then a script moves each.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(Physics::Raycast({100.f * float(i), 5, 0}, {0, -1, 0}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        Rigidbody* rb = bodies[i];
        cases[i].move(rb, shapes[i]);
    }
    Steps();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].how);
        ASSERT_EQ(seen[i].size(), 1u);
        EXPECT_EQ(seen[i][0], "body: trigger-enter zone");
    }
}

}  // namespace
}  // namespace physicstest
