// Every trigger zone of the course fires for every form at any speed the game can reach. A
// racer is moved by position, one jump per fixed step; with speed upgrades bought without end
// (an ad pays for one when cash is short) that jump outgrows the thinnest zone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/DataErrors.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestEngine.h"
#include "vehicle_race/VehicleDataSO.h"

namespace {

using engine::Vector3;

// Far more purchases than any run makes: the speed cap the test holds the engine to.
constexpr int kPurchases = 1000;
constexpr float kSpeedUpgrade = 0.6f;  // what one purchase adds (the upgrade buttons' value)

struct Counter : engine::MonoBehaviour {
    int enters = 0, exits = 0;
    void OnTriggerEnter(engine::Collider*) override { ++enters; }
    void OnTriggerExit(engine::Collider*) override { ++exits; }
};

struct Mover : engine::MonoBehaviour {
    float perStep = 0.f;
    void FixedUpdate() override {
        auto* rb = GetComponent<engine::Rigidbody>();
        rb->MovePosition(rb->position() + Vector3(0.f, 0.f, perStep));
    }
};

struct Zone {
    std::string name;  // template/child
    Vector3 size, center;
};

Vector3 Vec(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The trigger boxes of every segment template.
std::vector<Zone> Zones() {
    std::vector<Zone> out;
    for (const auto& e :
         std::filesystem::directory_iterator(testsupport::SourceDir() + "/data/platforms")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc.contains("children")) continue;
        for (const auto& child : doc["children"])
            for (const auto& c : child.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "BoxCollider" && c.value("isTrigger", false))
                    out.push_back({e.path().stem().string() + "/" + child.value("name", ""),
                                   Vec(c["size"]), c.contains("center") ? Vec(c["center"])
                                                                        : Vector3::zero()});
    }
    return out;
}

TEST(TriggerCrossingTest, EveryFormAtItsHighestUpgradedSpeedFiresEveryZone) {
    VehicleDataSO table;
    engine::DataErrors errors;
    ASSERT_TRUE(VehicleDataSO::Load(testsupport::SourceDir() + "/data/vehicles.json", table,
                                    errors))
        << errors.Format();
    const std::vector<Zone> zones = Zones();
    ASSERT_GE(zones.size(), 5u);  // finish, button removal, pushers, push-back, glide sensors

    testsupport::TestEngine t;
    engine::Physics::Install(t.engine());
    struct Trial {
        std::string what;
        Counter* counter;
    };
    std::vector<Trial> trials;
    // One lane per form and zone, far apart.
    float x = 0.f;
    for (const VehicleData& row : table.data) {
        float fastest = 0.f;
        for (const behaviourStat& s : row.behaviourStats)
            fastest = std::max({fastest, s.moveForwardSpeed, s.climUpSpeed});
        const float speed = fastest + kPurchases * kSpeedUpgrade;
        for (const Zone& z : zones) {
            x += 40.f;
            engine::GameObject* zone = engine::GameObject::Create(z.name);
            zone->transform()->SetPosition({x, 0.f, 0.f});
            auto* box = zone->AddComponent<engine::BoxCollider>();
            box->SetSize(z.size);
            box->SetCenter(z.center);
            box->SetIsTrigger(true);
            auto* counter = zone->AddComponent<Counter>();

            // The form's capsule at the height of the zone's middle, starting a step before it.
            const Vehicle& v = row.stats;
            const float perStep = speed * engine::Time::kFixedDeltaTime;
            engine::GameObject* racer = engine::GameObject::Create("racer");
            racer->transform()->SetPosition(
                {x, z.center.y, z.center.z - z.size.z * 0.5f - perStep * 0.5f - v.height});
            auto* capsule = racer->AddComponent<engine::CapsuleCollider>();
            capsule->SetRadius(std::max(v.colliderRadius, 0.05f));
            capsule->SetHeight(std::max(v.height, 0.1f));
            capsule->SetDirection(v.zAxis ? 2 : 1);
            auto* rb = racer->AddComponent<engine::Rigidbody>();
            rb->SetUseGravity(false);
            racer->AddComponent<Mover>()->perStep = perStep;
            trials.push_back({ToString(row.vehicleType) + " at " + std::to_string(speed) +
                                  " through " + z.name,
                              counter});
        }
    }
    for (int i = 0; i < 20; ++i) t.engine().Frame(engine::Time::kFixedDeltaTime);
    for (const Trial& tr : trials) {
        EXPECT_EQ(tr.counter->enters, 1) << tr.what;
        EXPECT_EQ(tr.counter->exits, 1) << tr.what;
    }
}

}  // namespace
