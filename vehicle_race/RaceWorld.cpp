#include "vehicle_race/RaceWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshMerger.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropPicks.h"
#include "engine/render/RenderSettings.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/PlatformLook.h"
#include "vehicle_race/RaceWorldLooks.h"
#include "vehicle_race/SimplePlatform.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// A drawn part of the course that spans its width: the ground the racers see at that Z.
struct Span {
    float z0, z1;     // where its top face lies along Z
    float y0, y1;     // the top's height at z0 and z1
    float bottom;     // its lowest point
    float halfWidth;  // |x| of its outer edge
    bool water;
    int id;

    float TopAt(float z) const {
        if (z1 - z0 < 1e-4f) return std::max(y0, y1);
        return y0 + (y1 - y0) * std::clamp((z - z0) / (z1 - z0), 0.f, 1.f);
    }
};

constexpr float kMinSlopeRise = 1.5f;  // a shorter rise (a jump ramp) stands above flat land
constexpr float kChunk = 40.f;      // length of course whose props share a mesh (a draw)
constexpr float kFarChunk = 240.f;  // the same for the far hills
constexpr float kPropsReach = 160.f;  // props farther from the camera are not drawn

std::vector<Span> CourseSpans(const LEVELMANAGER& level) {
    std::vector<Span> spans;
    if (!level.levelTransform) return spans;
    int id = 0;
    for (const auto& seg : level.placed) {
        if (!seg.platform) continue;
        for (PlatformLook* look :
             seg.platform->gameObject()->GetComponentsInChildren<PlatformLook>(false)) {
            if (look->gameObject()->CompareTag("Ball")) continue;
            const engine::Transform* tr = look->transform();
            const Vector3 ls = tr->lossyScale();
            for (const engine::LookPart& part : look->look.Expanded()) {
                if (part.mesh != engine::PrimitiveType::Cube) continue;
                const Vector3 c = tr->TransformPoint(part.position);
                const Quaternion q = tr->rotation() * Quaternion::Euler(part.rotation);
                const Vector3 h{std::fabs(part.scale.x * ls.x) * 0.5f,
                                std::fabs(part.scale.y * ls.y) * 0.5f,
                                std::fabs(part.scale.z * ls.z) * 0.5f};
                float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f;
                float tz0 = 1e30f, tz1 = -1e30f, ty0 = 0, ty1 = 0;
                for (int k = 0; k < 8; ++k) {
                    const Vector3 local{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
                    const Vector3 w = c + q * local;
                    xmin = std::min(xmin, w.x);
                    xmax = std::max(xmax, w.x);
                    ymin = std::min(ymin, w.y);
                    if (!(k & 2)) continue;  // the top face's corners
                    if (w.z < tz0) tz0 = w.z, ty0 = w.y;
                    if (w.z > tz1) tz1 = w.z, ty1 = w.y;
                }
                // Only what spans the course: rails, posts and planks stand on it.
                if (xmax - xmin < 10.f || xmin > -4.f || xmax < 4.f) continue;
                spans.push_back(
                    {tz0, tz1, ty0, ty1, ymin, std::max(-xmin, xmax), part.color == "water", id++});
            }
        }
    }
    return spans;
}

GameObject* Box(const char* name, engine::Transform* parent, engine::PrimitiveType mesh,
                const Vector3& centre, const Vector3& scale, const Color& colour, float yaw = 0.f) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(centre);
    go->transform()->SetLocalScale(scale);
    if (yaw != 0.f) go->transform()->SetLocalEulerAngles(Vector3(0.f, yaw, 0.f));
    go->AddComponent<engine::MeshRenderer>(mesh, colour);
    return go;
}

}  // namespace

std::vector<RaceWorld::Stretch> RaceWorld::Stretches(const LEVELMANAGER& level) {
    const std::vector<Span> spans = CourseSpans(level);
    std::vector<float> cuts;
    for (const Span& s : spans) {
        cuts.push_back(s.z0);
        cuts.push_back(s.z1);
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<Stretch> out;
    int lastId = -1;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float a = cuts[i], b = cuts[i + 1];
        if (b - a < 1e-3f) continue;
        const float m = (a + b) * 0.5f;
        const Span* water = nullptr;
        const Span* land = nullptr;
        float inner = 0.f;
        for (const Span& s : spans) {
            if (m < s.z0 || m > s.z1) continue;
            // Overhead (the finish gate's bar): something else is the ground under it.
            bool overhead = false;
            for (const Span& o : spans)
                if (&o != &s && m >= o.z0 && m <= o.z1 && o.TopAt(m) < s.bottom - 2.f)
                    overhead = true;
            if (overhead) continue;
            if (s.water) {
                if (!water || s.TopAt(m) > water->TopAt(m)) water = &s;
                continue;
            }
            inner = std::max(inner, s.halfWidth);
            if (!land || s.TopAt(m) > land->TopAt(m)) land = &s;
        }
        Stretch st;
        st.z0 = a;
        st.z1 = b;
        if (water) {
            st.water = true;
            st.top = water->TopAt(m);
            st.inner = inner > 0.f ? inner : 7.f;  // the course's edge, not the sea's
        } else if (land) {
            const bool sloped = std::fabs(land->y1 - land->y0) >= kMinSlopeRise;
            const float ya = sloped ? land->TopAt(a) : std::min(land->y0, land->y1);
            const float yb = sloped ? land->TopAt(b) : ya;
            st.top = std::min(ya, yb) - kCurb;
            st.slope = sloped;
            st.rise = yb - ya;
            st.inner = inner;
        } else if (!out.empty()) {
            // A gap between the drawn parts: the land goes on at the last height.
            st = out.back();
            st.z0 = a;
            st.z1 = b;
            if (st.slope) st.top += std::max(0.f, st.rise), st.slope = false, st.rise = 0.f;
        } else {
            continue;
        }
        const int id = water ? water->id : land ? land->id : -1;
        if (!out.empty()) {
            Stretch& prev = out.back();
            const bool sameFlat = !st.water && !prev.water && !st.slope && !prev.slope &&
                                  std::fabs(prev.top - st.top) < 1e-3f &&
                                  std::fabs(prev.inner - st.inner) < 1e-3f;
            const bool sameWater = st.water && prev.water && std::fabs(prev.top - st.top) < 1e-3f;
            const bool sameSlope = st.slope && prev.slope && id == lastId;
            if (std::fabs(prev.z1 - st.z0) < 1e-3f && (sameFlat || sameWater)) {
                prev.z1 = st.z1;
                lastId = id;
                continue;
            }
            if (std::fabs(prev.z1 - st.z0) < 1e-3f && sameSlope) {
                // One slope cut by another part's edge: the pieces join into one ramp.
                const float start = prev.rise >= 0 ? prev.top : prev.top - prev.rise;
                const float end = st.rise >= 0 ? st.top + st.rise : st.top;
                prev.z1 = st.z1;
                prev.top = std::min(start, end);
                prev.rise = end - start;
                lastId = id;
                continue;
            }
        }
        out.push_back(st);
        lastId = id;
    }
    return out;
}

void RaceWorld::LateUpdate() {
    if (built_) return;
    const LEVELMANAGER* level = LEVELMANAGER::Instance;
    if (!level || !level->courseBuilt()) return;
    built_ = true;
    const RaceWorldLooks* table = RaceWorldLooks::Find();
    if (!table) {
        engine::Debug::LogWarning("RaceWorld: no world looks loaded; the course stands alone");
        return;
    }
    auto it = table->looks.find(level->levelData.VarianType);
    if (it == table->looks.end()) return;
    Build(*level, *table, it->second);
}

void RaceWorld::OnDestroy() {
    if (lit_) engine::RenderSettings::Reset();
}

void RaceWorld::Build(const LEVELMANAGER& level, const RaceWorldLooks& table,
                      const RaceWorldLook& look) {
    engine::Environment& env = engine::RenderSettings::environment();
    env.skyTop = look.skyTop;
    env.skyHorizon = look.skyHorizon;
    env.skyBottom = look.skyBottom;
    env.fogColor = look.skyHorizon;  // distant land fades into the horizon, not into grey
    env.ambientSky = look.ambientSky;
    env.ambientGround = look.ambientGround;
    lit_ = true;

    std::vector<Stretch> stretches = Stretches(level);
    if (stretches.empty()) return;
    // Land behind the start line and past the finish, for the camera looking back or on.
    Stretch before = stretches.front(), after = stretches.back();
    before.water = after.water = before.slope = after.slope = false;
    if (stretches.front().slope && stretches.front().rise < 0) before.top -= before.rise;
    if (stretches.back().slope && stretches.back().rise > 0) after.top += after.rise;
    before.rise = after.rise = 0.f;
    before.inner = after.inner = 0.f;  // across the middle too: no course there
    before.z1 = before.z0;
    before.z0 -= 90.f;
    after.z0 = after.z1;
    after.z1 += 260.f;
    stretches.insert(stretches.begin(), before);
    stretches.push_back(after);
    const engine::LookPalette& colours = look.colors;
    auto colour = [&](const char* key) { return engine::ModelLook::ResolveColor(key, &colours); };
    engine::Transform* root = transform();
    const float W = table.bankWidth;
    // A stretch's land is a slab reaching down only as far as its neighbours' land (or the
    // sea's bed): a cliff where the course climbs or drops, and no tall faces hidden behind
    // the land in front, which a software rasteriser would still fill.
    auto floorOf = [](const Stretch& s) { return s.water ? s.top - 3.f : s.top; };
    auto bottomOf = [&](size_t i) {
        float b = floorOf(stretches[i]);
        if (i > 0) b = std::min(b, floorOf(stretches[i - 1]));
        if (i + 1 < stretches.size()) b = std::min(b, floorOf(stretches[i + 1]));
        return b - 1.f;
    };

    std::map<std::string, engine::CompositeModel> models;
    for (const auto& [name, model] : table.props) models[name] = model.Resolve(name, &colours);
    // The props of a stretch of the course merged into one mesh per side, each part's colour on
    // its vertices: a draw per stretch and side instead of one per prop part, and stretches short
    // enough that the ones behind the camera or past the fog are not drawn. The far hills go in
    // longer stretches of their own (big, few, seen from everywhere).
    using Options = engine::MeshMerger::Options;
    engine::MeshMerger nearProps(
        Options{.chunk = kChunk, .colourPerVertex = true, .dropBase = true});
    engine::MeshMerger farProps(
        Options{.chunk = kFarChunk, .colourPerVertex = true, .dropBase = true});
    auto prop = [&](const std::string& name, const Vector3& at, float yaw, float scale,
                    bool far = false) {
        if (auto p = models.find(name); p != models.end())
            (far ? farProps : nearProps).Add(p->second, at, yaw, scale);
    };

    engine::Dice dice(static_cast<uint32_t>(level.curLevel * 7919 + level.level + 1));
    const Color bank = colour("bank");
    for (size_t i = 0; i < stretches.size(); ++i) {
        const Stretch& s = stretches[i];
        const float base = bottomOf(i);
        const float len = s.z1 - s.z0, zc = (s.z0 + s.z1) * 0.5f;
        if (s.water) {
            // The segment's own wide water is the sea; things afloat on it.
            for (float side : {-1.f, 1.f})
                for (float z = s.z0 + 4.f; z < s.z1 - 3.f; z += 9.f) {
                    const RaceWorldLook::Pick* pick = engine::PickProp(look.waterProps, dice);
                    if (!pick) break;
                    const float x = side * std::max(pick->minSide, s.inner + dice.Range(2.f, 6.f));
                    prop(pick->prop, Vector3(x, s.top, z + dice.Range(-2.f, 2.f)),
                         dice.Range(0.f, 360.f), dice.Range(0.8f, 1.2f));
                }
            continue;
        }
        for (float side : {-1.f, 1.f}) {
            const float x = side * (s.inner + W * 0.5f);
            Box("Bank", root, engine::PrimitiveType::Cube, Vector3(x, (s.top + base) * 0.5f, zc),
                Vector3(W, s.top - base, len), bank);
            if (s.slope) {
                // A wedge rises toward +Z; turned round it rises toward -Z.
                const float h = std::fabs(s.rise);
                Box("BankSlope", root, engine::PrimitiveType::Wedge,
                    Vector3(x, s.top + h * 0.5f, zc), Vector3(W, h, len), bank,
                    s.rise >= 0 ? 0.f : 180.f);
            }
        }
        if (s.slope || len < 2.f) continue;
        // A row along each edge of the course, in whole pieces.
        const int pieces = static_cast<int>((len - 0.5f) / table.edgeSpacing);
        if (!look.edge.empty() && pieces > 0 && s.inner > 0.f) {
            const float first = zc - table.edgeSpacing * (pieces - 1) * 0.5f;
            for (float side : {-1.f, 1.f})
                for (int k = 0; k < pieces; ++k)
                    prop(look.edge,
                         Vector3(side * (s.inner + 0.9f), s.top, first + k * table.edgeSpacing),
                         0.f, 1.f);
        }
        // Two rows of props each side, a little scattered.
        const float spacing = table.propSpacing;
        for (float side : {-1.f, 1.f})
            for (int row = 0; row < 2; ++row)
                for (float z = s.z0 + spacing * (row ? 0.9f : 0.4f); z < s.z1 - 1.5f;
                     z += spacing) {
                    const RaceWorldLook::Pick* pick = engine::PickProp(look.props, dice);
                    if (!pick) break;
                    // The camera rides off to the right: the near row there keeps clear of it.
                    const float near = row == 1   ? dice.Range(13.f, 38.f)
                                       : side > 0 ? dice.Range(7.f, 12.f)
                                                  : dice.Range(4.f, 10.f);
                    const float x = side * std::max(pick->minSide, std::max(s.inner, 7.f) + near);
                    const float zz =
                        std::clamp(z + dice.Range(-0.3f, 0.3f) * spacing, s.z0 + 1.5f, s.z1 - 1.5f);
                    prop(pick->prop, Vector3(x, s.top, zz), dice.Range(0.f, 360.f),
                         dice.Range(0.8f, 1.25f));
                }
    }

    // Hills far out on both sides, sunk into the land.
    auto topAt = [&](float z) {
        for (const Stretch& s : stretches)
            if (z >= s.z0 && z <= s.z1) return s.top;
        return z < stretches.front().z0 ? stretches.front().top : stretches.back().top;
    };
    const float from = stretches.front().z0 - 30.f, to = stretches.back().z1 + 120.f;
    for (float side : {-1.f, 1.f}) {
        for (float z = from + dice.Range(0.f, 20.f); z < to; z += dice.Range(50.f, 80.f))
            prop("hill", Vector3(side * dice.Range(60.f, 90.f), topAt(z) - dice.Range(4.f, 7.f), z),
                 dice.Range(0.f, 360.f), dice.Range(0.8f, 1.3f), /*far=*/true);
    }

    // Far down the course a stretch of props is a few fogged pixels, but all its vertices: it
    // goes there. The hills stand out to the horizon.
    for (engine::MeshRenderer* r : nearProps.Build(root)) r->cullDistance = kPropsReach;
    farProps.Build(root);

    // The balls roll over the course: a soft shadow goes with each.
    for (const auto& seg : level.placed) {
        if (!seg.platform) continue;
        for (PlatformLook* l :
             seg.platform->gameObject()->GetComponentsInChildren<PlatformLook>(false)) {
            GameObject* go = l->gameObject();
            if (!go->CompareTag("Ball") || go->GetComponent<engine::BlobShadow>()) continue;
            auto* shadow = go->AddComponent<engine::BlobShadow>();
            shadow->radius = 1.3f;
            shadow->opacity = 0.35f;
        }
    }
}
