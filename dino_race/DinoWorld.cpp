/*
 * Dresses the built race course with scenery. LateUpdate polls until the course is loaded, then
 * picks a look and runs Build once. Build sets the environment, has Course dress the course's own
 * pieces, and reduces the ground boxes to stretches along Z (CourseSpans, then Stretches), from
 * which it places land, rivers, props, hills and landmarks. Later frames only switch prop meshes
 * by camera position and move the falling rocks. All scatter comes from one Dice, so adding or
 * reordering a draw shifts whatever is placed after it.
 */
#include "dino_race/DinoWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "dino_race/Breakable.h"
#include "dino_race/DinoContent.h"
#include "dino_race/DinoWorldLooks.h"
#include "dino_race/LevelManager.h"
#include "dino_race/ObstacleBehaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/LiquidWobbleDriver.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/MeshMerger.h"
#include "engine/render/PropPicks.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A ground piece's top face along Z.
struct Span {
    float z0, z1;  // where the top lies along Z
    float y0, y1;  // its height at z0 and z1
    float halfWidth;
    bool water;
    // Linear between the two ends and held level beyond them: with z0 = 0, z1 = 10, y0 = 2 and y1
    // = 4, z = 5 gives 3. A span of almost no length returns its higher end, which avoids dividing
    // by nearly zero.
    float TopAt(float z) const {
        if (z1 - z0 < 1e-4f) return std::max(y0, y1);
        return y0 + (y1 - y0) * std::clamp((z - z0) / (z1 - z0), 0.f, 1.f);
    }
};

constexpr float kMinSlopeRise = 1.f;  // a lesser rise is flat land
constexpr float kChunk = 40.f;        // length of world whose props share their meshes
// Props are drawn this far ahead of the camera and behind it (world units along Z): the fog has
// thinned them out by then, and a software rasteriser pays for every vertex it is given.
constexpr float kPropsAhead = 115.f, kPropsBehind = 25.f;

// Tests single bits, so a piece that carries one of these flags together with others still counts
// as an obstacle and not as ground.
bool Obstacle(Behaviours b) {
    return HasBit(b, Behaviours::VerticalClimb) || HasBit(b, Behaviours::Rock) ||
           HasBit(b, Behaviours::Timber);
}

// Measures each ground piece by taking its collider's corners into world space, so a tilted box
// comes out with different heights at its two ends. The spans follow the order of the hierarchy,
// not Z, and may overlap; Stretches sorts that out.
std::vector<Span> CourseSpans(const LevelManager& level) {
    std::vector<Span> spans;
    for (ObstacleBehaviour* ob : level.gameObject()->GetComponentsInChildren<ObstacleBehaviour>()) {
        if (Obstacle(ob->behaviours) || ob->GetComponent<Breakable>()) continue;
        const auto* box = ob->GetComponent<engine::BoxCollider>();
        if (!box) continue;
        const engine::Transform* t = ob->transform();
        const Vector3 h = box->size() * 0.5f;
        float xmin = 1e30f, xmax = -1e30f, tz0 = 1e30f, tz1 = -1e30f, ty0 = 0, ty1 = 0;
        // The bits of k pick the sign of each half extent: 1 for x, 2 for y, 4 for z. For example
        // k = 6 is (-h.x, h.y, h.z), a corner of the top face.
        for (int k = 0; k < 8; ++k) {
            const Vector3 w =
                t->TransformPoint({k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z});
            xmin = std::min(xmin, w.x);
            xmax = std::max(xmax, w.x);
            if (!(k & 2)) continue;  // the top face's corners
            if (w.z < tz0) tz0 = w.z, ty0 = w.y;
            if (w.z > tz1) tz1 = w.z, ty1 = w.y;
        }
        if (xmax - xmin < 10.f) continue;  // only what spans the course
        // Water is compared as a whole value, so a piece that combines it with another flag is
        // taken as land.
        spans.push_back(
            {tz0, tz1, ty0, ty1, std::max(-xmin, xmax), ob->behaviours == Behaviours::Water});
    }
    return spans;
}

// Position, scale and yaw are local to the parent, while Build passes coordinates measured in
// world space. The two agree only while the DinoWorld object sits at the origin, unrotated and
// unscaled.
GameObject* Slab(const char* name, engine::Transform* parent, engine::PrimitiveType mesh,
                 const Vector3& centre, const Vector3& scale, const Color& colour,
                 float yaw = 0.f) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(centre);
    go->transform()->SetLocalScale(scale);
    if (yaw != 0.f) go->transform()->SetLocalEulerAngles(Vector3(0.f, yaw, 0.f));
    go->AddComponent<engine::MeshRenderer>(mesh, colour);
    return go;
}

// Advanced for each system made, so that they do not all throw the same pattern; the first gets
// 0xD1E0 + 0x9E37 = 0x17017. It is never reset, so a system's seed depends on how many were made
// before it.
uint32_t g_seed = 0xD1E0u;

// The system comes back silent, with no start on awake and no steady rate. The caller gives it
// either bursts or a rate, and something must still start it.
engine::ParticleSystem* System(engine::Transform* parent, const char* name) {
    GameObject* go = GameObject::Create(name, parent);
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->playOnAwake = false;
    p->rateOverTime = 0.f;
    p->randomSeed = g_seed += 0x9E37u;
    return p;
}

}  // namespace

// Cuts Z at both ends of every span. No span begins or ends between two neighbouring cuts, so
// testing the midpoint tells which pieces cover the whole interval, and the highest top there
// wins. Example: flat land at height 3 over 0..20 and 20..40 gives cuts 0, 20, 20, 40; the empty
// interval is dropped and the two equal stretches join into one, 0..40 with top 2.9.
std::vector<DinoWorld::Stretch> DinoWorld::Stretches(const LevelManager& level) {
    const std::vector<Span> spans = CourseSpans(level);
    std::vector<float> cuts;
    for (const Span& s : spans) {
        cuts.push_back(s.z0);
        cuts.push_back(s.z1);
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<Stretch> out;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float a = cuts[i], b = cuts[i + 1];
        if (b - a < 1e-3f) continue;
        const float m = (a + b) * 0.5f;
        const Span* ground = nullptr;
        for (const Span& s : spans)
            if (m >= s.z0 && m <= s.z1 && (!ground || s.TopAt(m) > ground->TopAt(m))) ground = &s;
        if (!ground) {
            if (out.empty()) continue;
            // A gap between pieces: the land goes on at the last height.
            Stretch st = out.back();
            st.z0 = a;
            st.z1 = b;
            // The top of a slope is its lower end, so a climb adds its rise and a descent adds
            // nothing: top 4 with rise 2 goes on at 6, with rise -2 at 4.
            if (st.slope) st.top += std::max(0.f, st.rise);
            st.slope = false;
            st.rise = 0.f;
            st.water = false;
            out.push_back(st);
            continue;
        }
        Stretch st;
        st.z0 = a;
        st.z1 = b;
        st.water = ground->water;
        const bool sloped = !st.water && std::fabs(ground->y1 - ground->y0) >= kMinSlopeRise;
        // Ground that is not sloped is levelled at its higher end: a piece going from 2 to 2.6
        // counts as flat at 2.6.
        const float ya = sloped ? ground->TopAt(a) : std::max(ground->y0, ground->y1);
        const float yb = sloped ? ground->TopAt(b) : ya;
        st.slope = sloped;
        // Stores the lower end, because Build lays a wedge as high as the rise on top of it. A
        // climb from 2 to 5 gives top 1.9 and rise 3; the same descent gives top 1.9 and rise -3.
        // Water keeps its full height and Build lowers the river itself.
        st.top = std::min(ya, yb) - (st.water ? 0.f : kCurb);
        st.rise = yb - ya;
        if (!out.empty()) {
            Stretch& prev = out.back();
            const bool joins = std::fabs(prev.z1 - st.z0) < 1e-3f;
            // Only flat neighbours of the same kind and height are joined; a slope stays separate
            // because it carries its own rise.
            const bool same = !st.slope && !prev.slope && prev.water == st.water &&
                              std::fabs(prev.top - st.top) < 1e-3f;
            if (joins && same) {
                prev.z1 = st.z1;
                continue;
            }
        }
        out.push_back(st);
    }
    return out;
}

void DinoWorld::LateUpdate() {
    if (built_) {
        if (const engine::Camera* cam = engine::Camera::main()) {
            const float z = cam->transform()->position().z;
            for (const Chunk& c : chunks_) {
                // True when any part of the chunk lies in the window around the camera. At z = 100
                // the window runs from 75 to 215, so a chunk over 60..80 is drawn and one starting
                // at 215 is not. Ahead means toward +Z, whichever way the camera faces.
                const bool near = c.z1 > z - kPropsBehind && c.z0 < z + kPropsAhead;
                if (c.r->enabled() != near) c.r->SetEnabled(near);
            }
        }
        // The landslide's rocks fall, bounce out of sight into the slope and fall again.
        const float dt = engine::Time::deltaTime();
        for (Falling& f : falling_) {
            f.age = std::fmod(f.age + dt, f.period);
            // Free fall from rest, held at the drop once reached. With a drop of 4.9 the rock is
            // down after 1 second and stays there until its period of 1.35 seconds wraps the age
            // back to the start.
            const float y = std::min(4.9f * f.age * f.age, f.drop);
            f.t->SetLocalPosition(f.from - Vector3(0.f, y, 0.f));
            f.t->SetLocalEulerAngles(Vector3(f.age * 300.f, f.age * 170.f, 0.f));
        }
        return;
    }
    const LevelManager* level = LevelManager::Instance;
    if (!level || !level->currentLevelLoaded) return;
    // Set before the look is fetched, so a missing look warns once and is not tried again every
    // frame.
    built_ = true;
    const DinoWorldLooks& t = table ? *table : DinoContent::Get().world;
    const DinoWorldLook* look = t.Look(level->CurrentLoadedLevelData().look);
    if (!look) {
        engine::Debug::LogWarning("DinoWorld: no world looks loaded; the course stands alone");
        return;
    }
    Build(*level, t, *look);
}

void DinoWorld::OnDestroy() {
    // The environment is shared by everything drawn, so a world destroyed before Build changed it
    // must leave it alone.
    if (lit_) engine::RenderSettings::Reset();
}

// The environment and Course come before the early return for a course without ground, so such a
// course still gets its sky and its dressed pieces; only the scenery beside it is left out.
void DinoWorld::Build(const LevelManager& level, const DinoWorldLooks& table,
                      const DinoWorldLook& look) {
    engine::Environment& env = engine::RenderSettings::environment();
    env.skyTop = look.skyTop;
    env.skyHorizon = look.skyHorizon;
    env.skyBottom = look.skyBottom;
    env.fogColor = look.skyHorizon;  // the far land fades into the horizon
    env.fogStartDistance = look.fogStart;
    env.fogEndDistance = look.fogEnd;
    env.ambientSky = look.ambientSky;
    env.ambientGround = look.ambientGround;
    lit_ = true;

    Course(level, look);

    std::vector<Stretch> stretches = Stretches(level);
    if (stretches.empty()) return;
    // Land behind the start and past the end, for the camera looking on.
    Stretch before = stretches.front(), after = stretches.back();
    // Clearing both flags makes the land go on flat even when the course begins or ends in a river
    // or on a slope.
    for (Stretch* s : {&before, &after}) {
        s->water = s->slope = false;
        s->rise = 0.f;
        s->inner = 0.f;  // across the middle too: no course there
    }
    before.top = stretches.front().top;
    after.top = stretches.back().top + std::max(0.f, stretches.back().rise);
    before.z1 = before.z0;
    // A course over 0..500 gets land over -80..0 and 500..800. Both pieces join the list before
    // the loop below, so they get land and scattered props too, but no edge row, since their inner
    // is 0.
    before.z0 -= 80.f;
    after.z0 = after.z1;
    after.z1 += 300.f;
    stretches.insert(stretches.begin(), before);
    stretches.push_back(after);

    const engine::LookPalette& colours = look.colors;
    auto colour = [&](const char* key) { return engine::ModelLook::ResolveColor(key, &colours); };
    engine::Transform* root = transform();
    const float W = table.bankWidth;
    // A stretch's land reaches down only as far as its neighbours' (a cliff where the course
    // drops): no tall faces hidden behind the land in front, which a software rasteriser would
    // still fill.
    auto floorOf = [](const Stretch& s) { return s.water ? s.top - 2.f : s.top; };
    // Takes the lowest floor among the stretch and its two neighbours, plus half a unit. Land with
    // top 3 beside a river with top 1 has a river floor of -1, so its block reaches down to -1.5
    // and shows a cliff 4.5 high with no gap under it.
    auto bottomOf = [&](size_t i) {
        float b = floorOf(stretches[i]);
        if (i > 0) b = std::min(b, floorOf(stretches[i - 1]));
        if (i + 1 < stretches.size()) b = std::min(b, floorOf(stretches[i + 1]));
        return b - 0.5f;
    };

    std::map<std::string, engine::CompositeModel> models;
    for (const auto& [name, p] : table.props) models[name] = p.look.Resolve(name, &colours);
    engine::MeshMerger merged(kChunk);
    // A name without a model places nothing, but the caller has already drawn its random numbers,
    // so the rest of the scatter stays where it was.
    auto prop = [&](const std::string& name, const Vector3& at, float yaw, float scale) {
        if (auto p = models.find(name); p != models.end()) merged.Add(p->second, at, yaw, scale);
    };

    // Seeded from the stage alone, so a stage's scenery does not change from one run to the next:
    // stage 3 gives 3 * 7919 + 17 = 23774.
    engine::Dice dice(static_cast<uint32_t>(level.LastLoadedStageID() * 7919 + 17));
    const Color land = colour("land"), river = colour("river");
    for (size_t i = 0; i < stretches.size(); ++i) {
        const Stretch& s = stretches[i];
        const float len = s.z1 - s.z0, zc = (s.z0 + s.z1) * 0.5f;
        if (s.water) {
            // A river across the world, a little under the banks, with waves and foam at its
            // edges; the land either side falls to it in cliffs.
            for (float side : {-1.f, 1.f}) {
                const float depth = 0.6f;
                // The centre lies half the depth below the wanted surface: top 1 puts the centre
                // at 0.62 and the water's face at 0.92. Sideways, inner 9.9 and a bank width of
                // 110 put the centre at 64.9, so the slab covers 9.9 to 119.9.
                GameObject* go =
                    Slab("River", root, engine::PrimitiveType::Cube,
                         Vector3(side * (s.inner + W * 0.5f), s.top - 0.08f - depth * 0.5f, zc),
                         Vector3(W, depth, len), river);
                auto* waves = go->AddComponent<engine::LiquidWobbleDriver>();
                waves->amplitude = 0.1f;
                waves->wavelength = 7.f;
                waves->cellSize = 3.f;
                waves->foamWidth = 1.4f;
                waves->wobble = 0.f;
            }
            continue;
        }
        const float base = bottomOf(i);
        for (float side : {-1.f, 1.f}) {
            const float x = side * (s.inner + W * 0.5f);
            Slab("Land", root, engine::PrimitiveType::Cube, Vector3(x, (s.top + base) * 0.5f, zc),
                 Vector3(W, s.top - base, len), land);
            if (s.slope) {
                // A wedge rises toward +Z; turned round it rises toward -Z.
                const float h = std::fabs(s.rise);
                // The wedge stands on the block just made, whose top is the slope's lower end. The
                // height must be positive, so the sign of the rise goes into the yaw instead.
                Slab("LandSlope", root, engine::PrimitiveType::Wedge,
                     Vector3(x, s.top + h * 0.5f, zc), Vector3(W, h, len), land,
                     s.rise >= 0 ? 0.f : 180.f);
            }
        }
        // Props stand at the stretch's single top height and would sink into a wedge. The length
        // limit also keeps the clamp further down valid, since its range from z0 + 1 to z1 - 1
        // needs at least 2 units.
        if (s.slope || len < 2.f) continue;
        // A row along each edge of the course.
        if (!look.edge.empty() && s.inner > 0.f)
            for (float side : {-1.f, 1.f})
                for (float z = s.z0 + table.edgeSpacing * 0.5f; z < s.z1; z += table.edgeSpacing)
                    prop(look.edge,
                         Vector3(side * (s.inner + dice.Range(0.3f, 1.2f)), s.top,
                                 z + dice.Range(-0.4f, 0.4f)),
                         dice.Range(0.f, 360.f), dice.Range(0.8f, 1.2f));
        // Two rows of props each side, a little scattered.
        const float spacing = table.propSpacing;
        // With a spacing of 6 the inner row starts 1.8 into the stretch and steps by 6, while the
        // outer row starts 4.8 in and steps by 9.6.
        for (float side : {-1.f, 1.f})
            for (int row = 0; row < 2; ++row)
                // The outer row, seen smaller, is sparser.
                for (float z = s.z0 + spacing * (row ? 0.8f : 0.3f); z < s.z1 - 1.f;
                     z += spacing * (row ? 1.6f : 1.f)) {
                    const DinoWorldLook::Pick* pick = engine::PickProp(look.props, dice);
                    if (!pick) break;
                    const float near = row ? dice.Range(12.f, 34.f) : dice.Range(2.5f, 8.f);
                    // The 9.9 keeps the middle clear even where inner is 0, before the start and
                    // past the end. With near = 4 a prop stands at 13.9, unless its own minSide
                    // pushes it further out.
                    const float x = side * std::max(pick->minSide, std::max(s.inner, 9.9f) + near);
                    const float zz =
                        std::clamp(z + dice.Range(-0.35f, 0.35f) * spacing, s.z0 + 1.f, s.z1 - 1.f);
                    prop(pick->prop, Vector3(x, s.top, zz), dice.Range(0.f, 360.f),
                         dice.Range(0.8f, 1.3f));
                }
    }

    // Where two stretches meet, the earlier one answers. A slope reports its lower end, so what is
    // placed on it sinks in and does not float.
    auto topAt = [&](float z) {
        for (const Stretch& s : stretches)
            if (z >= s.z0 && z <= s.z1) return s.water ? s.top - 0.5f : s.top;
        return z < stretches.front().z0 ? stretches.front().top : stretches.back().top;
    };
    const float from = stretches.front().z0, to = stretches.back().z1;
    for (engine::MeshRenderer* r : merged.Build(root)) {
        Vector3 lo, hi;
        // A renderer without bounds is not listed, so LateUpdate never switches it by distance.
        if (r->GetWorldBounds(lo, hi)) chunks_.push_back({r, lo.z, hi.z});
    }

    // Hills far out on both sides, sunk into the land, and landmarks further out: mountains, a
    // volcano whose plume rises over the land. Drawn however far: they make the horizon.
    engine::MeshMerger far(400.f);
    // The lookup throws if there is no hill prop, so every table given to Build needs one;
    // LoadDinoWorldLooks adds it to the names it has checked.
    const engine::CompositeModel& hill = models.at("hill");
    for (float side : {-1.f, 1.f})
        for (float z = from + dice.Range(0.f, 20.f); z < to; z += dice.Range(45.f, 70.f))
            far.Add(hill,
                    Vector3(side * dice.Range(55.f, 85.f), topAt(z) - dice.Range(3.f, 6.f), z),
                    dice.Range(0.f, 360.f), dice.Range(0.8f, 1.3f));
    if (!look.landmarks.empty())
        for (float side : {-1.f, 1.f})
            for (float z = from + dice.Range(40.f, 100.f) * (side > 0 ? 1.f : 0.5f); z < to;
                 z += table.landmarkSpacing * dice.Range(0.8f, 1.2f)) {
                const DinoWorldLook::Pick* pick = engine::PickProp(look.landmarks, dice);
                if (!pick) break;
                const float x = side * std::max(pick->minSide, dice.Range(170.f, 230.f));
                const float scale = dice.Range(0.85f, 1.2f);
                const Vector3 at(x, topAt(z) - 2.f, z);
                auto m = models.find(pick->prop);
                if (m == models.end()) continue;
                far.Add(m->second, at, dice.Range(0.f, 360.f), scale);
                // The models were made from the keys of table.props, so once the search above has
                // succeeded this lookup cannot throw.
                const DinoWorldProp& def = table.props.at(pick->prop);
                if (!def.plume) continue;
                engine::ParticleSystem* plume = System(root, "Plume");
                // The height grows with the landmark's own scale, so the smoke stays at its top: a
                // plumeHeight of 40 at scale 0.9 starts 36 above the base.
                plume->transform()->SetPosition(at + Vector3(0.f, def.plumeHeight * scale, 0.f));
                plume->looping = true;
                plume->playOnAwake = true;
                plume->duration = 4.f;
                plume->rateOverTime = 7.f;
                plume->shape = engine::ParticleSystem::Shape::Cone;
                plume->shapeRadius = 4.f;
                plume->shapeAngle = 14.f;
                plume->startSpeedMin = 3.f;
                plume->startSpeedMax = 5.f;
                plume->startLifetimeMin = 6.f;
                plume->startLifetimeMax = 9.f;
                plume->startSizeMin = 3.5f;
                plume->startSizeMax = 6.f;
                plume->endSizeScale = 2.6f;
                plume->drag = 0.1f;
                plume->gravityModifier = -0.02f;
                plume->startColorA = Color::Hex(0x8A8580, 0.6f);
                plume->startColorB = Color::Hex(0xC9C2BA, 0.5f);
                plume->endTint = {1, 1, 1, 0};
                // Seven particles a second, each living 9 seconds at most, make about 63 at once,
                // so this limit does not thin the plume. Raising the rate or the lifetime means
                // raising it too.
                plume->maxParticles = 70;
                plume->Play();
            }
    far.Build(root, "Landmarks");
}

// Changes pieces the course already has and does not depend on the stretches. Water and landslide
// pieces leave the loop early, so they get no break effect even if they carry a Breakable.
void DinoWorld::Course(const LevelManager& level, const DinoWorldLook& look) {
    const Color river = engine::ModelLook::ResolveColor("river", &look.colors);
    for (ObstacleBehaviour* ob : level.gameObject()->GetComponentsInChildren<ObstacleBehaviour>()) {
        if (ob->behaviours == Behaviours::Water) {
            // The course's water is the river's: its colour, opaque (a swimmer's body under the
            // surface, its neck and head above), the same waves.
            engine::Transform* surface = ob->transform()->Find("Look");
            auto* r =
                surface ? surface->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
            // A water piece without a drawn child named Look keeps its appearance.
            if (!r) continue;
            r->material.color = river;
            r->material.renderMode = engine::RenderMode::Opaque;
            auto* waves = surface->gameObject()->AddComponent<engine::LiquidWobbleDriver>();
            waves->amplitude = 0.07f;
            waves->wavelength = 6.f;
            waves->cellSize = 1.5f;
            waves->foamWidth = 0.7f;
            waves->wobble = 0.f;
            continue;
        }
        if (ob->behaviours == Behaviours::LandSlide) {
            // The rocks are siblings of the landslide piece, found by name under their common
            // parent. This counts on one landslide piece per parent; a second would list the same
            // rocks again and move them twice a frame.
            engine::Transform* seg = ob->transform()->parent();
            for (int i = 0; seg && i < seg->childCount(); ++i) {
                engine::Transform* c = seg->GetChild(i);
                if (c->gameObject()->name != "Falling") continue;
                Falling f;
                f.t = c;
                f.from = c->localPosition();
                // Down to the slide's top, a little into it.
                f.drop = std::max(f.from.y - 0.2f, 0.5f);
                // The root is the time to fall the drop, from 4.9 * t * t = drop, and 0.35 seconds
                // of rest follow. The minimum drop above keeps the root real for a rock placed at
                // or below the slope's height.
                f.period = std::sqrt(f.drop / 4.9f) + 0.35f;
                // The starting age comes from the rock's position, so neighbours fall out of step
                // without a random draw. At x = 2, z = 10 and a period of 1.35 the sum is 6.84,
                // which leaves 0.09.
                f.age = std::fmod(f.from.x * 0.37f + f.from.z * 0.11f + 5.f, f.period);
                falling_.push_back(f);
            }
            continue;
        }
        auto* breakable = ob->GetComponent<Breakable>();
        // An effect that is already assigned is kept.
        if (!breakable || breakable->breakingParticles) continue;
        // What flies when it gives way: chips of its own colour and a cloud of dust.
        const bool timber = breakable->timber;
        const Color chip =
            engine::ModelLook::ResolveColor(timber ? "timber" : "rock", &look.colors);
        engine::ParticleSystem* dust = System(ob->transform(), "BreakDust");
        dust->shape = engine::ParticleSystem::Shape::Box;
        dust->shapeBoxSize = {12.f, 1.5f, 2.f};
        // The burst must fit under maxParticles: 46 of 60 here, and 36 of 40 for the chips.
        dust->bursts = {{0.f, 46}};
        dust->startSpeedMin = 2.f;
        dust->startSpeedMax = 5.f;
        dust->startLifetimeMin = 0.6f;
        dust->startLifetimeMax = 1.2f;
        dust->startSizeMin = 0.6f;
        dust->startSizeMax = 1.2f;
        dust->endSizeScale = 2.4f;
        dust->drag = 2.f;
        dust->gravityModifier = -0.05f;
        dust->startColorA = Color::Hex(0xD8C6A0, 0.9f);
        dust->startColorB = Color::Hex(0xA89478, 0.8f);
        dust->maxParticles = 60;
        // Breakable is handed a single system, the dust, so the chips hang under it as its child.
        engine::ParticleSystem* chips = System(dust->transform(), "Chips");
        chips->shape = engine::ParticleSystem::Shape::Box;
        chips->shapeBoxSize = {12.f, 1.f, 1.5f};
        chips->bursts = {{0.f, 36}};
        chips->startSpeedMin = 5.f;
        chips->startSpeedMax = 9.f;
        chips->startLifetimeMin = 0.5f;
        chips->startLifetimeMax = 0.9f;
        chips->startSizeMin = 0.18f;
        chips->startSizeMax = 0.35f;
        chips->gravityModifier = 1.f;
        chips->startColorA = chip;
        chips->startColorB = Color::Lerp(chip, Color::white(), 0.35f);
        chips->endTint = {1, 1, 1, 0.6f};
        chips->maxParticles = 40;
        breakable->breakingParticles = dust;
    }
}
