#include "vehicle_race/FormMotion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kStride = 1.7f;      // world units per run cycle
constexpr float kMaxCycles = 3.2f;   // run cycles per second at most, however fast
constexpr float kSwing = 42.f;       // degrees, legs at full run
constexpr float kRunSpeed = 3.f;     // units per second for the full swing
constexpr float kPropSpin = 1440.f;  // degrees per second
constexpr float kWakeSpeed = 10.f;   // units per second for the full wake

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// How a stickman sits on a form that carries it: lifted by `lift`, legs and arms turned
// forward (negative) or up, and whether the legs still pedal.
struct RiderPose {
    float lift = 0.f, legs = 0.f, arms = 0.f;
    bool pedal = false;
};

RiderPose PoseOn(VehicleType type) {
    switch (type) {
        case VehicleType::Cycle:
            return {0.35f, -55.f, -60.f, true};
        case VehicleType::Quad:
        case VehicleType::HeavyBike:
            return {0.45f, -70.f, -65.f, false};
        case VehicleType::HoverBoard:
            return {0.3f, 0.f, -35.f, false};
        case VehicleType::Glider:
            return {-0.05f, 8.f, -170.f, false};
        default:
            return {};
    }
}

}  // namespace

float FormMotion::WheelTurn(float distance, float radius) {
    return radius > 1e-4f ? distance / radius * engine::Mathf::Rad2Deg : 0.f;
}

void FormMotion::Bind(engine::GameObject* model) {
    parts_.clear();
    model_ = model ? model->transform() : nullptr;
    if (!model_) return;
    modelPosition_ = model_->localPosition();
    for (int i = 0; i < model_->childCount(); ++i) {
        engine::Transform* t = model_->GetChild(i);
        const std::string& name = t->gameObject()->name;
        Part p;
        p.t = t;
        p.position = t->localPosition();
        p.rotation = t->localRotation();
        p.scale = t->localScale();
        if (StartsWith(name, "Wheel"))
            p.kind = Kind::Wheel, p.radius = std::max(p.scale.x, p.scale.z) * 0.5f;
        else if (StartsWith(name, "Prop"))
            p.kind = Kind::Prop;
        else if (StartsWith(name, "Leg"))
            p.kind = Kind::Leg;
        else if (StartsWith(name, "Arm"))
            p.kind = Kind::Arm;
        else if (StartsWith(name, "Wake"))
            p.kind = Kind::Wake;
        else
            continue;
        p.side = name.back() == 'L' ? -1.f : 1.f;
        parts_.push_back(p);
    }
    // A wheel's spoke ("WheelFLSpoke") turns as its tyre ("WheelFL") does.
    for (Part& p : parts_) {
        const std::string& name = p.t->gameObject()->name;
        if (p.kind != Kind::Wheel || name.size() <= 5 || !name.ends_with("Spoke")) continue;
        const std::string tyre = name.substr(0, name.size() - 5);
        for (const Part& q : parts_)
            if (q.kind == Kind::Wheel && q.t->gameObject()->name == tyre) p.radius = q.radius;
    }
}

void FormMotion::Pose(Part& p, float swing) {
    // Limbs turn about the model's X axis at their top end (a capsule's half height is its
    // Y scale).
    const Quaternion turn = Quaternion::AngleAxis(swing, Vector3::right());
    const Vector3 pivot = p.position + Vector3(0.f, p.scale.y, 0.f);
    p.t->SetLocalPosition(pivot + turn * (p.position - pivot));
    p.t->SetLocalRotation(turn * p.rotation);
}

void FormMotion::LateUpdate() {
    if (!form || !form->mainController || !model_) return;
    const engine::Transform* mover = form->mainController->transform();
    const Vector3 now = mover->position();
    const float dt = engine::Time::deltaTime();
    if (!started_) {
        started_ = true;
        last_ = now;
    }
    const float step = (now - last_).magnitude();
    last_ = now;
    if (step > 5.f) return;  // a reset to the start line, not travel
    distance_ += step;
    time_ += dt;
    if (dt > 0.f) speed_ += (step / dt - speed_) * std::min(1.f, dt * 8.f);

    const VehicleController* current = form->mainController->currcontroller;
    const bool riding = form->type() == VehicleType::Stickman && current && current != form;
    const RiderPose ride = riding ? PoseOn(current->type()) : RiderPose{};
    const float run = std::clamp(speed_ / kRunSpeed, 0.f, 1.f);
    if (!riding || ride.pedal) {
        const float cycles = std::min(step / kStride, dt * kMaxCycles);
        phase_ = std::fmod(phase_ + cycles * 2.f * engine::Mathf::PI, 2.f * engine::Mathf::PI);
    }
    const float wave = std::sin(phase_);

    for (Part& p : parts_) {
        switch (p.kind) {
            case Kind::Wheel:
                p.t->SetLocalRotation(
                    Quaternion::AngleAxis(std::fmod(WheelTurn(distance_, p.radius), 360.f),
                                          Vector3::right()) *
                    p.rotation);
                break;
            case Kind::Prop:
                p.t->SetLocalRotation(
                    Quaternion::AngleAxis(std::fmod(time_ * kPropSpin, 360.f), Vector3::forward()) *
                    p.rotation);
                break;
            case Kind::Leg:
                if (riding)
                    Pose(p, ride.legs + (ride.pedal ? 25.f * wave * p.side : 0.f));
                else
                    Pose(p, kSwing * run * wave * p.side);
                break;
            case Kind::Arm:
                if (riding)
                    Pose(p, ride.arms);
                else
                    Pose(p, -kSwing * 1.1f * run * wave * p.side - 12.f * run);
                break;
            case Kind::Wake: {
                const float k = std::clamp(speed_ / kWakeSpeed, 0.f, 1.f);
                p.t->gameObject()->SetActive(k > 0.05f);
                // Stretched back from its front end, a little restless.
                const float front = p.position.z + p.scale.z * 0.5f;
                const float len = k * (0.9f + 0.1f * std::sin(time_ * 9.f + p.side));
                p.t->SetLocalScale(Vector3(p.scale.x, p.scale.y, p.scale.z * len));
                p.t->SetLocalPosition(
                    Vector3(p.position.x, p.position.y, front - p.scale.z * len * 0.5f));
                break;
            }
        }
    }
    // Running bobs the whole figure; a rider sits at its seat's height.
    const float bob = riding ? 0.f : std::fabs(std::cos(phase_)) * 0.08f * run;
    model_->SetLocalPosition(modelPosition_ + Vector3(0.f, ride.lift + bob, 0.f));
}
