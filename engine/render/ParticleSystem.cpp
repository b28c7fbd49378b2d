/*
 * Simulates particles and turns the living ones into quads for a given camera. Update hands the
 * frame time to Simulate, which first ages and moves the existing particles in Step, then walks
 * the emission cycle and has Spawn add new ones. playing_ and emitting_ steer this: Play sets both
 * and rewinds the cycle, Stop drops both, and a one-shot reaching its end drops emitting_ alone.
 * Random draws come from the system's own generator, so adding or reordering one in Spawn changes
 * the particles after it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

std::vector<ParticleSystem*> g_all;
std::atomic<uint32_t> g_seedCounter{0};
StaticReset::Entry g_reset{"ParticleSystem", [] { g_seedCounter = 0; }};

constexpr float kGravity = 9.81f;

}  // namespace

ParticleSystem::ParticleSystem() = default;

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return g_all;
}

float ParticleSystem::Random01() {
    // Seeded at the first draw, so a later change of randomSeed has no effect and the shared
    // counter advances in the order systems first draw. Zero means unseeded, and xorshift could
    // never leave it, hence the fallback to 1.
    if (rng_ == 0) {
        const uint32_t base = randomSeed != 0 ? randomSeed : 0x9E3779B9u * (++g_seedCounter);
        rng_ = base ? base : 1u;
    }
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 to 16777215/16777216 and
    // never rounds to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::OnEnable() {
    g_all.push_back(this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    std::erase(g_all, this);
    // Hidden effects lose their particles, so showing one again starts it afresh.
    playing_ = emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren && gameObject())
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->Play(false);
    if (playing_ && emitting_) return;  // already running: Play does not restart
    if (particles_.capacity() < static_cast<size_t>(std::max(0, maxParticles)))
        particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    playing_ = emitting_ = true;
    delayLeft_ = std::max(0.f, startDelay);
    cycleTime_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
    // Simulate walks the bursts with a single index, which needs them in time order.
    std::sort(bursts.begin(), bursts.end(),
              [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    if (withChildren && gameObject())
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->Stop(false, clear);
    // Particles in flight keep moving, because Simulate calls Step before it looks at these flags.
    emitting_ = false;
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren && gameObject())
        for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
            if (p != this) p->Clear(false);
    particles_.clear();
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    return emitting_ || !particles_.empty();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the cap the particle is dropped before any random number is drawn, so the sequence does
    // not advance.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vector3 local, dir;
    switch (shape) {
        case Shape::Sphere:
        case Shape::Hemisphere: {
            // Uniform direction, then a point inside the radius along it.
            const float z = Range(-1.f, 1.f), a = Range(0.f, 2.f * Mathf::PI);
            const float r = std::sqrt(std::max(0.f, 1.f - z * z));
            dir = {r * std::cos(a), z, r * std::sin(a)};
            if (shape == Shape::Hemisphere) dir.y = std::fabs(dir.y);
            // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, within
            // which an eighth of the sphere lies.
            local = dir * (shapeRadius * std::cbrt(Random01()));
            break;
        }
        case Shape::Cone: {
            const float a = Range(0.f, 2.f * Mathf::PI), rr = shapeRadius * std::sqrt(Random01());
            local = {rr * std::cos(a), 0, rr * std::sin(a)};
            const float spread = std::tan(Mathf::Clamp(shapeAngle, 0.f, 89.f) * Mathf::Deg2Rad);
            // The lean grows from none at the centre to shapeAngle at the rim: at 25 degrees, a
            // point halfway out leans about 13. With almost no radius there is no rim to measure
            // against, so the lean is random.
            const float edge = shapeRadius > 1e-5f ? rr / shapeRadius : Random01();
            dir =
                Vector3{std::cos(a) * spread * edge, 1.f, std::sin(a) * spread * edge}.normalized();
            break;
        }
        case Shape::Box:
            local = {Range(-0.5f, 0.5f) * shapeBoxSize.x, Range(-0.5f, 0.5f) * shapeBoxSize.y,
                     Range(-0.5f, 0.5f) * shapeBoxSize.z};
            dir = Vector3::up();
            break;
    }
    const Transform* t = transform();
    p.position = t ? t->TransformPoint(local) : local;
    p.velocity = (t ? t->TransformDirection(dir) : dir) * Range(startSpeedMin, startSpeedMax);
    p.lifetime = std::max(0.01f, Range(startLifetimeMin, startLifetimeMax));
    p.size = std::max(0.f, Range(startSizeMin, startSizeMax));
    p.rotation = Range(0.f, 360.f);
    p.color = Color::Lerp(startColorA, startColorB, Random01());
    if (look == Look::Flake) {
        // Only flakes draw these, so adding spin changes no other effect's particles.
        p.spin = Range(spinMin, spinMax) * (Random01() < 0.5f ? -1.f : 1.f);
        p.flip = Range(0.f, 2.f * Mathf::PI);
        p.flipRate = Range(0.5f, 1.5f) * p.spin * Mathf::Deg2Rad;
    }
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.f)) return;
    Step(dt);
    if (!playing_ || !emitting_) return;
    if (delayLeft_ > 0.f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.f) return;
        // Time past the end of the delay still emits: 0.1 s left and a step of 0.25 leave 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    // The floor keeps the loop below moving forward; a looping cycle of zero length would never
    // use up the step.
    const float cycle = std::max(0.01f, duration);
    float left = dt;
    while (left > 0.f && emitting_) {
        // A step is cut at the cycle's end: with a duration of 1, at 0.9 a step of 0.3 becomes 0.1
        // and then 0.2 of the next cycle.
        const float span = std::min(left, cycle - cycleTime_);
        const float end = cycleTime_ + span;
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
            Emit(bursts[nextBurst_].count);
            ++nextBurst_;
        }
        emitCarry_ += std::max(0.f, rateOverTime) * span;
        // Whole particles are emitted and the fraction carried: 10 per second at 0.016 s adds 0.16
        // a step, so the seventh step reaches 1.12, emits one and keeps 0.12.
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        cycleTime_ = end;
        left -= span;
        if (cycleTime_ >= cycle - 1e-6f) {
            if (looping) {
                cycleTime_ = 0;
                nextBurst_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::Step(float dt) {
    const float g = gravityModifier * kGravity * dt;
    // Clamped so that strong drag stops a particle instead of reversing it: drag 20 over 0.1 s
    // would give -1.
    const float keep = std::max(0.f, 1.f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so it is stepped in this same pass;
            // the order of particles is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= g;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        p.flip += p.flipRate * dt;
        ++i;
    }
}

void ParticleSystem::AppendQuads(std::vector<Quad>& out, const Vector3& camRight,
                                 const Vector3& camUp) const {
    constexpr float kPuffFadeIn = 0.05f;  // of the life: a puff swells in instead of popping
    constexpr float kFlakeWidth = 0.6f;   // across, of the length
    constexpr float kFlakeEdgeOn = 0.15f;  // the narrowest a flipping flake gets
    for (const Particle& p : particles_) {
        const float t = p.lifetime > 0 ? std::min(1.f, p.age / p.lifetime) : 1.f;
        const Color tint{p.color.r * endTint.r, p.color.g * endTint.g, p.color.b * endTint.b,
                         p.color.a * endTint.a};
        Color c = Color::Lerp(p.color, tint, t);
        // A puff grows quickly at first, then slowly; the others evenly.
        const float grow = look == Look::Puff ? 1.f - (1.f - t) * (1.f - t) : t;
        // With endSizeScale 3, a puff halfway through its life has grow 0.75 and 2.5 times its
        // start size; the other looks have 0.5 and 2 times.
        const float size = p.size * Mathf::LerpUnclamped(1.f, endSizeScale, grow);
        Vector3 at = p.position;
        float angle = 0.f, hard = 0.f, along = 1.f, across = 1.f;
        switch (look) {
            case Look::Puff:
                c.a *= std::min(1.f, t / kPuffFadeIn);
                break;
            case Look::Streak: {
                const float vr = Vector3::Dot(p.velocity, camRight);
                const float vu = Vector3::Dot(p.velocity, camUp);
                const float length = std::sqrt(vr * vr + vu * vu) * streakSeconds;
                angle = std::atan2(vu, vr);
                // Size 0.1 moving at 8 units/s across the view for 0.05 s gives a length of 0.4
                // and along 5. Flying straight at the camera it keeps along 1.
                along = size > 1e-6f ? 1.f + length / size : 1.f;
                at -= p.velocity * (0.5f * streakSeconds);  // the head leads, the tail trails
                break;
            }
            case Look::Flake: {
                const float face = std::cos(p.flip);
                angle = p.rotation * Mathf::Deg2Rad;
                hard = 1.f;
                // The floor keeps a flake seen edge-on from vanishing: its width goes from 0.6
                // down to 0.09 of its length.
                across = kFlakeWidth * std::max(kFlakeEdgeOn, std::fabs(face));
                if (face < 0.f) c = Color::Lerp(c, Color{1.f, 1.f, 1.f, c.a}, 0.5f);  // the back
                break;
            }
        }
        Quad q{};
        q.posSize[0] = at.x;
        q.posSize[1] = at.y;
        q.posSize[2] = at.z;
        q.posSize[3] = size;
        q.color[0] = c.r;
        q.color[1] = c.g;
        q.color[2] = c.b;
        q.color[3] = c.a;
        q.shape[0] = angle;
        q.shape[1] = hard;
        q.shape[2] = along;
        q.shape[3] = across;
        out.push_back(q);
    }
}

}  // namespace engine
