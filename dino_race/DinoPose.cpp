/*
 * Animates a species model by hand, with no keyframes. Start records the rest position, angles and
 * scale of each named part it finds, and LateUpdate then writes each part as that rest value plus
 * an offset for the current state. Because offsets start from the recorded rest and not from the
 * last frame, they never add up, and a state that ends needs no reset. One phase drives legs,
 * wings, tail and body together. The model must be set before Start, since the recorded rest
 * values are what LateUpdate writes back.
 */
#include "dino_race/DinoPose.h"

#include <cmath>

#include "dino_race/DinoEnums.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using engine::Vector3;

// A part the species lacks comes back with a null `t`, which callers test before use.
DinoPose::Part DinoPose::Take(const char* name) const {
    Part p;
    if (!model) return p;
    p.t = model->Find(name);
    if (p.t) {
        p.pos = p.t->localPosition();
        p.euler = p.t->localEulerAngles();
        p.scale = p.t->localScale();
    }
    return p;
}

int DinoPose::state() const {
    return animator ? animator->GetInteger("State") : 0;
}

void DinoPose::Start() {
    if (!model) return;
    // Legs move in two opposed groups: a four-legged model pairs diagonal legs, a two-legged one
    // puts one leg in each.
    for (const char* n : {"LegFL", "LegBR", "LegL"})
        if (Part p = Take(n); p.t) legsA_.push_back(p);
    for (const char* n : {"LegFR", "LegBL", "LegR"})
        if (Part p = Take(n); p.t) legsB_.push_back(p);
    for (const char* n : {"WingL", "WingR"})
        if (Part p = Take(n); p.t) wings_.push_back(p);
    head_ = Take("Head");
    tail_ = Take("Tail");
    neck_ = Take("Neck");
    root_.t = model;
    root_.pos = model->localPosition();
    root_.euler = model->localEulerAngles();
    root_.scale = model->localScale();
}

void DinoPose::LateUpdate() {
    if (!model) return;
    const auto s = static_cast<DinoAnimType>(state());
    const float dt = engine::Time::deltaTime();
    float rate = 0.f, swing = 0.f;
    switch (s) {
        case DinoAnimType::Run:
            rate = stride;
            swing = 35.f;
            break;
        case DinoAnimType::Walk:
            rate = stride * 0.55f;
            swing = 22.f;
            break;
        case DinoAnimType::Swim:
            rate = stride * 0.4f;
            swing = 30.f;
            break;
        case DinoAnimType::Fly:
            rate = stride * 0.9f;
            break;
        case DinoAnimType::Roll:
            rate = stride * 1.2f;
            break;
        case DinoAnimType::Idle:
            rate = 1.5f;
            break;
        default:
            rate = stride * 0.5f;
            break;
    }
    // Phase counts whole cycles: at Run with stride 10, a 0.02 s frame adds 0.2, a fifth of a
    // swing. It carries over between states, so a change of gait alters the rate without
    // restarting the cycle.
    phase_ += rate * dt;
    const float w = std::sin(phase_ * 6.2831853f);

    auto swingLeg = [&](const Part& p, float sign) {
        float x = p.euler.x + sign * swing * w;
        // The squared sign is 1 for both groups, so in a jump all legs tilt the same way by 40
        // degrees instead of opposing each other.
        if (s == DinoAnimType::JumpForward) x = p.euler.x - 40.f * sign * sign;
        if (s == DinoAnimType::Swim || s == DinoAnimType::Glide) x = p.euler.x - 60.f;
        p.t->SetLocalEulerAngles({x, p.euler.y, p.euler.z});
    };
    for (const Part& p : legsA_) swingLeg(p, 1.f);
    for (const Part& p : legsB_) swingLeg(p, -1.f);

    for (size_t i = 0; i < wings_.size(); ++i) {
        const Part& p = wings_[i];
        // Wings mirror by the side they rest on: a flap of 35 turns the wing at negative x by -35
        // and the other by +35.
        const float side = p.pos.x < 0.f ? -1.f : 1.f;
        float flap = 0.f;
        if (s == DinoAnimType::Fly)
            flap = 35.f * w;
        else if (s == DinoAnimType::Glide)
            flap = 5.f;
        else
            flap = -55.f;  // folded
        p.t->SetLocalEulerAngles({p.euler.x, p.euler.y, p.euler.z + side * flap});
    }

    // The young shape: a larger head on the same body.
    const float young = body ? body->GetBlendShapeWeight(0) / 100.f : 0.f;
    // A weight of 50 gives young = 0.5 and a head 1.2 times its rest size; 100 gives 1.4 times.
    if (head_.t) head_.t->SetLocalScale(head_.scale * (1.f + 0.4f * young));
    if (tail_.t)
        tail_.t->SetLocalEulerAngles({tail_.euler.x, tail_.euler.y + 12.f * w, tail_.euler.z});
    if (neck_.t && s == DinoAnimType::Swim)
        neck_.t->SetLocalEulerAngles({neck_.euler.x - 15.f, neck_.euler.y, neck_.euler.z});
    else if (neck_.t)
        neck_.t->SetLocalEulerAngles(neck_.euler);

    Vector3 pos = root_.pos, euler = root_.euler;
    switch (s) {
        case DinoAnimType::Run:
            pos.y += 0.06f * std::fabs(w);
            break;
        case DinoAnimType::Walk:
            pos.y += 0.03f * std::fabs(w);
            break;
        case DinoAnimType::Swim:
            pos.y -= 0.35f;
            euler.z += 6.f * w;
            break;
        case DinoAnimType::Roll:
            // fmod keeps the angle within one turn as the phase grows: phase 2.25 is 810 degrees,
            // which becomes 90.
            euler.x += std::fmod(phase_ * 360.f, 360.f);
            pos.y += 0.2f;
            break;
        case DinoAnimType::Death:
            euler.z += 90.f;
            pos.y += 0.1f;
            break;
        case DinoAnimType::JumpForward:
            euler.x -= 15.f;
            break;
        case DinoAnimType::Glide:
            euler.x += 8.f;
            break;
        case DinoAnimType::Fly:
            pos.y += 0.1f * w;
            break;
        default:
            break;
    }
    model->SetLocalPosition(pos);
    model->SetLocalEulerAngles(euler);
}
