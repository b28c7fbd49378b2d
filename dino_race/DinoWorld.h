#pragma once
// The world under and around the dino course, in the level's look (DinoWorldLooks): land beside
// the course with its top just under the verges', in terraces where the course drops or climbs
// and ramping beside the slopes; a river across the world where the course swims, with waves
// and foam at its banks (the course's own water turns into the river's); props in rows along
// both sides and a row along each edge, merged by colour; hills; far landmarks, a volcano's
// plume rising; the sky and light of the look; dust and chips for the obstacles that break; the
// landslides' rocks falling. Built once, the first frame the course exists. Decoration only: no
// collider, no body and no random number of the race's; the dino scene adds it only when the
// race is drawn.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

class LevelManager;
struct DinoWorldLook;
struct DinoWorldLooks;

class DinoWorld : public engine::MonoBehaviour {
public:
    // A stretch of the course along Z with one ground: land beside it at `top` (rising by `rise`
    // over the stretch on a slope), or water, whose river reaches out both sides.
    struct Stretch {
        float z0 = 0, z1 = 0;
        float top = 0;
        float inner = 9.9f;  // |x| where the world starts (just inside the verges' outer edge)
        bool water = false;
        bool slope = false;
        float rise = 0.f;
    };

    static constexpr float kCurb = 0.1f;  // how far the land lies under the course's top

    // The stretches of a built course, in order along Z, from its ground pieces (the obstacles
    // standing on it, walls, rocks and logs, are not ground).
    static std::vector<Stretch> Stretches(const LevelManager& level);

    const DinoWorldLooks* table = nullptr;  // null: the process's dino content
    bool built() const { return built_; }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build(const LevelManager& level, const DinoWorldLooks& table, const DinoWorldLook& look);
    void Course(const LevelManager& level, const DinoWorldLook& look);
    struct Falling {
        engine::Transform* t = nullptr;
        engine::Vector3 from;
        float drop = 0.f, age = 0.f, period = 1.f;
    };
    std::vector<Falling> falling_;
    struct Chunk {
        engine::MeshRenderer* r = nullptr;
        float z0 = 0, z1 = 0;
    };
    std::vector<Chunk> chunks_;  // the props' merged meshes, drawn near the camera only
    bool built_ = false;
    bool lit_ = false;  // the environment is ours to put back
};
