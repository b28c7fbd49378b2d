#pragma once
// Bursts and streams of coloured quads in world space (dust, sparks, confetti, splashes).
// Simulated in Update on scaled time, headless too, with its own random numbers so that effects
// never change the game's random sequence. Play / Stop / Clear act on child systems as well,
// as effects are often built from several.
//
// A cycle lasts `duration` seconds: particles are emitted at rateOverTime per second plus the
// bursts at their times; a looping system starts the next cycle, a one-shot stops emitting and
// is done (isPlaying false) once its last particle has died. Particles start at a random point
// of the emitter shape, moving outward along the shape at startSpeed, pulled by gravity, and
// blend from their start colour to startColor x endTint over their lifetime.
//
// The look says how a particle is drawn (Quads):
// - Puff: a soft round blob lit from above (smoke, dust, spray); it fades in over the first
//   twentieth of its life and grows quickly at first, then slowly, towards endSizeScale.
// - Streak: a thin hot line stretched along its velocity on screen (sparks): as long as the
//   way it travels in streakSeconds.
// - Flake: a small flat rectangle (confetti) that spins in the view and flips over, so it
//   narrows and widens and shows its paler back half the time.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleSystem : public Component {
public:
    enum class Shape { Sphere = 0, Hemisphere = 1, Cone = 2, Box = 3 };
    enum class Look { Puff = 0, Streak = 1, Flake = 2 };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 0.2f, rotation = 0;
        // Flake: its spin in degrees a second; how far it has turned over, and how fast, in radians.
        float spin = 0, flip = 0, flipRate = 0;
        Color color;
    };
    // One particle as drawn: centre and width; colour; its angle on screen in radians, 1 for a
    // hard-edged rectangle (0: a soft round blob), and its half extents along and across that
    // angle in half widths.
    struct Quad {
        float posSize[4];
        float color[4];
        float shape[4];
    };

    float duration = 1.f;
    bool looping = false;
    bool playOnAwake = true;  // plays whenever the object becomes active
    float startDelay = 0.f;
    float startLifetimeMin = 1.f, startLifetimeMax = 1.f;
    float startSpeedMin = 5.f, startSpeedMax = 5.f;
    float startSizeMin = 0.25f, startSizeMax = 0.25f;
    Color startColorA = Color::white(), startColorB = Color::white();  // random blend between
    Color endTint{1, 1, 1, 0};                                         // fades out by default
    float endSizeScale = 1.f;
    float gravityModifier = 0.f;  // 1 = the world's 9.81 units/s^2 downward
    float drag = 0.f;             // fraction of speed lost per second
    float rateOverTime = 10.f;
    std::vector<Burst> bursts;
    Shape shape = Shape::Cone;
    float shapeRadius = 0.5f;
    float shapeAngle = 25.f;  // cone half-angle, degrees, around the object's up axis
    Vector3 shapeBoxSize{1, 1, 1};
    Look look = Look::Puff;
    float streakSeconds = 0.05f;
    float spinMin = 180.f, spinMax = 540.f;  // Flake: degrees per second, either way
    int maxParticles = 500;
    uint32_t randomSeed = 0;  // 0: one of its own, fixed by the order systems are created in

    ParticleSystem();

    void Play(bool withChildren = true);
    // Stops emitting; the particles in flight live on unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Adds `count` particles now.
    void Emit(int count);

    bool isPlaying() const;
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !isPlaying() && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }

    // Advances by `dt` seconds (Update does this with Time::deltaTime).
    void Simulate(float dt);
    // Appends the living particles as seen by a camera whose right and up axes are given.
    void AppendQuads(std::vector<Quad>& out, const Vector3& camRight, const Vector3& camUp) const;

    static const std::vector<ParticleSystem*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Random01();
    float Range(float a, float b) { return a + (b - a) * Random01(); }
    void Spawn();
    void Step(float dt);

    std::vector<Particle> particles_;
    uint32_t rng_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    float delayLeft_ = 0;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
};

}  // namespace engine
