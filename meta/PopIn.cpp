#include "meta/PopIn.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace {
// Back-out easing: past 1 around two thirds of the way, then settling on it.
float BackOut(float t) {
    constexpr float s = 1.70158f;
    const float u = t - 1.f;
    return 1.f + u * u * ((s + 1.f) * u + s);
}
}  // namespace

void PopIn::Awake() {
    full_ = transform()->localScale();
}

void PopIn::OnEnable() {
    t_ = 0.f;
    transform()->SetLocalScale(full_ * 0.01f);
    if (burst) burst->Play();
}

void PopIn::Update() {
    if (t_ >= 1.f) return;
    t_ = seconds > 0.f ? std::min(1.f, t_ + engine::Time::deltaTime() / seconds) : 1.f;
    transform()->SetLocalScale(full_ * std::max(0.01f, BackOut(t_)));
}
