#pragma once
// Scenes for physics tests: a fresh engine with physics installed, stepped one fixed step per
// frame, plus helpers that build colliders and bodies and a component that records callbacks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestEngine.h"

namespace physicstest {

using namespace engine;

// Writes "<receiver>: <event> <other>" lines; stays are counted, not written.
class Recorder : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::map<std::string, int> stays;
    std::vector<Collision> collisions;  // every collision callback, in order
    void OnTriggerEnter(Collider* o) override { Write("trigger-enter", o); }
    void OnTriggerStay(Collider* o) override { ++stays["trigger " + o->name()]; }
    void OnTriggerExit(Collider* o) override { Write("trigger-exit", o); }
    void OnCollisionEnter(const Collision& c) override {
        Write("collision-enter", c.collider);
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override {
        ++stays["collision " + c.collider->name()];
        collisions.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override {
        Write("collision-exit", c.collider);
        collisions.push_back(c);
    }

private:
    void Write(const char* what, Collider* other) {
        if (log) log->push_back(name() + ": " + what + " " + other->name());
    }
};

// Moves its body by a fixed offset every fixed step, the way racers advance.
class Mover : public Behaviour {
public:
    Vector3 step{};
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(rb->position() + step);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { Physics::Install(t.engine()); }

    // One frame of exactly one fixed step.
    void Steps(int n = 1) {
        for (int i = 0; i < n; ++i) t.engine().Frame(Time::kFixedDeltaTime);
    }

    GameObject* Object(const std::string& name, const Vector3& pos, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        if (parent)
            go->transform()->SetLocalPosition(pos);
        else
            go->transform()->SetPosition(pos);
        return go;
    }
    BoxCollider* Box(const std::string& name, const Vector3& pos, const Vector3& size = {1, 1, 1},
                     int layer = 0, bool trigger = false, Transform* parent = nullptr) {
        GameObject* go = Object(name, pos, parent);
        go->layer = layer;
        auto* c = go->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return c;
    }
    // A static slab whose top face is at y = 0.
    BoxCollider* Ground(const std::string& name = "ground") {
        return Box(name, {0, -0.5f, 0}, {40, 1, 40});
    }
    Recorder* Record(GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    PhysicsWorld& world() { return *PhysicsWorld::Of(t.engine().activeScene()); }

    testsupport::TestEngine t;
    std::vector<std::string> log;
};

}  // namespace physicstest
