#pragma once
// Scene tests of the vehicle race: a fresh engine with physics and an in-memory preference
// store, helpers that lay platforms and build racers exactly as the race scene does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestEngine.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/RaceContent.h"
#include "vehicle_race/RaceLayers.h"
#include "vehicle_race/RacePrefabLoaders.h"
#include "vehicle_race/RacerFactory.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleDataSO.h"
#include "vehicle_race/VehicleMainController.h"

namespace racetest {

// A movement row and a vehicle row, for tables built in a test.
inline behaviourStat Row(behaviour bits, float speed, float climb = 0.f, bool xrot = false) {
    behaviourStat r;
    r.behaviour = bits;
    r.moveForwardSpeed = speed;
    r.climUpSpeed = climb;
    r.XRotation = xrot;
    r.isgravity = true;
    return r;
}

class RaceTest : public testing::Test {
protected:
    RaceTest() {
        engine::Physics::Install(te.engine());
        engine::PlayerPrefs::OpenInMemory();
        RegisterRacePrefabLoaders();
        // The program's content, as start-up loads it: racers take their rows and models from it.
        EXPECT_TRUE(RaceContent::LoadProcessContent(testsupport::SourceDir() + "/data"));
    }
    ~RaceTest() override { engine::PlayerPrefs::Close(); }

    void Frames(int n) { te.Frames(n); }
    void Seconds(double s) { te.Seconds(s); }

    // A box whose top is at `top`, from z0 to z1 across the course, with a platform tag.
    PlateformBehaviour* Platform(float z0, float z1, float top, behaviour bits,
                                 float resistance = 1.f, const std::string& tag = "Plateform") {
        engine::GameObject* go = engine::GameObject::Create(tag);
        go->tag = tag;
        go->layer = race_layers::kGround;
        go->transform()->SetPosition({0.f, top, (z0 + z1) / 2.f});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({14.f, 1.f, z1 - z0});
        box->SetCenter({0.f, -0.5f, 0.f});
        auto* pb = go->AddComponent<PlateformBehaviour>();
        pb->Behaviour = bits;
        pb->oppositeForce = resistance;
        return pb;
    }
    engine::GameObject* Solid(const std::string& tag, engine::Vector3 pos, engine::Vector3 size,
                              bool trigger = false) {
        engine::GameObject* go = engine::GameObject::Create(tag);
        go->tag = tag;
        go->layer = race_layers::kGround;
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    VehicleMainController* Racer(bool player = true, engine::Vector3 start = {-1.5f, 0.05f, 2.f}) {
        RacerSpec spec;
        spec.player = player;
        spec.name = player ? "Player" : "Opponent";
        spec.start = start;
        spec.names = {"Ava", "Milo"};
        return BuildRacer(spec);
    }
    // Switches at once (both phases), as the transition effect's hook would.
    static void SwitchNow(VehicleMainController* r, VehicleType t) {
        r->OnChangeNewController(t);
        r->EnableNewController();
    }
    static VehicleType Form(const VehicleMainController* r) {
        return r->currcontroller ? r->currcontroller->data.vehicleType : VehicleType::Stickman;
    }

    testsupport::TestEngine te;
};

}  // namespace racetest
