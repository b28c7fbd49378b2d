#include "meta/TownWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/CompositeModel.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/StaticBatch.h"
#include "meta/TownLook.h"
#include "meta/TownTable.h"

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vector3;

namespace {

// Heights of the ground's layers (tops), each clear of the next so no two share a plane: the
// lawn at 0, the other room's floor (0.01, the scene's), path edges, paths, the avenue (0.02,
// the scene's), plaza edges, plazas.
constexpr float kEdgeTop = 0.013f;
constexpr float kPathTop = 0.017f;
constexpr float kPlazaEdgeTop = 0.024f;
constexpr float kPlazaTop = 0.03f;
constexpr float kEdge = 0.25f;      // the border each side of a path or plaza
constexpr float kBatchCell = 40.f;  // side of a merged cell of scenery, world units

GameObject* Slab(Transform* parent, const char* name, PrimitiveType mesh, Vector3 centre,
                 Vector3 size, float top, const Color& colour) {
    GameObject* go = GameObject::Create(name, parent);
    const bool tall = mesh == PrimitiveType::Cylinder;  // two units tall
    go->transform()->SetLocalPosition({centre.x, top - size.y * 0.5f, centre.z});
    go->transform()->SetLocalScale({size.x, tall ? size.y * 0.5f : size.y, size.z});
    go->AddComponent<engine::MeshRenderer>(mesh, colour);
    return go;
}

}  // namespace

GameObject* TownWorld::Prop(const TownLook& look, const std::string& name, Transform* parent,
                            const Vector3& at, float yaw, float scale, const Color* tint) {
    auto it = look.props.find(name);
    if (it == look.props.end()) return nullptr;
    const TownLook::Prop& prop = it->second;
    engine::LookPalette palette = look.colors;
    if (tint) palette["tint"] = *tint;
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    if (yaw != 0.f) go->transform()->SetLocalEulerAngles({0.f, yaw, 0.f});
    go->transform()->SetLocalScale({scale, scale, scale});
    prop.look.Resolve(name, &palette).BuildInto(go);
    if (prop.shadow > 0.f) {
        auto* s = go->AddComponent<engine::BlobShadow>();
        s->radius = prop.shadow * scale;
        s->opacity = 0.32f;
    }
    if (prop.hasSpray) {
        GameObject* jet = GameObject::Create("Spray", go->transform());
        jet->transform()->SetLocalPosition(prop.spray);
        auto* p = jet->AddComponent<engine::ParticleSystem>();
        p->looping = true;
        p->rateOverTime = 28.f;
        p->startLifetimeMin = 0.6f;
        p->startLifetimeMax = 0.9f;
        p->startSpeedMin = 3.f;
        p->startSpeedMax = 4.f;
        p->startSizeMin = 0.14f;
        p->startSizeMax = 0.26f;
        p->shape = engine::ParticleSystem::Shape::Cone;
        p->shapeRadius = 0.1f;
        p->shapeAngle = 18.f;
        p->gravityModifier = 0.9f;
        p->startColorA = Color::Hex(0xFFFFFF, 0.95f);
        p->startColorB = Color::Hex(0x9ADCFF, 0.9f);
        p->randomSeed = 31;
    }
    return go;
}

void TownWorld::Build(const TownTable& town, const TownLook& look, Transform* otherRoom) {
    engine::Environment& env = engine::RenderSettings::environment();
    env.skyTop = look.skyTop;
    env.skyHorizon = look.skyHorizon;
    env.skyBottom = look.skyBottom;
    env.fogColor = look.skyHorizon;
    env.fogStartDistance = look.fogStart;
    env.fogEndDistance = look.fogEnd;
    env.ambientSky = look.ambientSky;
    env.ambientGround = look.ambientGround;
    lit_ = true;

    // The ground's layers and the props, each merged once built (StaticBatch); those inside
    // the hedge past the fence go with the other room.
    auto holder = [](Transform* parent, const char* name) {
        return GameObject::Create(name, parent)->transform();
    };
    Transform* groundHere = holder(transform(), "Ground");
    Transform* propsHere = holder(transform(), "Props");
    Transform* groundThere = otherRoom ? holder(otherRoom, "RoomGround") : groundHere;
    Transform* propsThere = otherRoom ? holder(otherRoom, "RoomProps") : propsHere;
    auto inRoom = [&](const Vector3& at) {
        return at.x > town.boundsMin.x && at.x < town.boundsMax.x && at.z > town.boundsMin.y &&
               at.z < town.roomWall;
    };
    auto groundOf = [&](const Vector3& at) { return inRoom(at) ? groundThere : groundHere; };
    auto propsOf = [&](const Vector3& at) { return inRoom(at) ? propsThere : propsHere; };
    Transform* root = groundHere;
    const float x0 = town.boundsMin.x, x1 = town.boundsMax.x;

    // The lawn: mown stripes over the first room out to the scene lawn's edge, plain grass under
    // the other room (its floor covers it once open), then tiles on into the fog, farther ahead
    // than to the sides or behind (the camera looks up the town). None lies over another.
    const Color grass = look.Color("grass"), stripe = look.Color("grassStripe");
    const float gx0 = x0 - kGroundMargin, gx1 = x1 + kGroundMargin;
    const float gz0 = town.boundsMin.y - kGroundMargin, gz1 = town.boundsMax.y + kGroundMargin;
    auto lawn = [&](float ax, float bx, float az, float bz, const Color& c) {
        if (bx - ax < 1e-3f || bz - az < 1e-3f) return;
        Slab(root, "Lawn", PrimitiveType::Cube, {(ax + bx) * 0.5f, 0, (az + bz) * 0.5f},
             {bx - ax, 1.f, bz - az}, 0.f, c);
    };
    int k = 0;
    for (float z = town.roomWall; z < gz1 - 1e-3f; z += look.stripeWidth, ++k)
        lawn(gx0, gx1, z, std::min(z + look.stripeWidth, gz1), k % 2 ? stripe : grass);
    lawn(gx0, gx1, gz0, town.roomWall, grass);
    const float ax0 = gx0 - kGroundSide, ax1 = gx1 + kGroundSide;
    const float az0 = gz0 - kGroundAhead, az1 = gz1 + kGroundBehind;
    for (float x = ax0; x < ax1 - 1e-3f; x += kGroundTile)
        for (float z = az0; z < az1 - 1e-3f; z += kGroundTile) {
            const float xe = std::min(x + kGroundTile, ax1), ze = std::min(z + kGroundTile, az1);
            const bool overlapX = x < gx1 && xe > gx0, overlapZ = z < gz1 && ze > gz0;
            if (!(overlapX && overlapZ)) {
                lawn(x, xe, z, ze, grass);
                continue;
            }
            // Cut around the lawn above.
            lawn(x, std::min(xe, gx0), z, ze, grass);
            lawn(std::max(x, gx1), xe, z, ze, grass);
            lawn(std::max(x, gx0), std::min(xe, gx1), z, std::min(ze, gz0), grass);
            lawn(std::max(x, gx0), std::min(xe, gx1), std::max(z, gz1), ze, grass);
        }

    // The avenue's border, the full length of the town.
    const Color path = look.Color("path"), edge = look.Color("pathEdge");
    const float zMid = (town.boundsMin.y + town.boundsMax.y) * 0.5f;
    for (float side : {-1.f, 1.f})
        Slab(root, "AvenueEdge", PrimitiveType::Cube, {side * (2.f + kEdge * 0.5f), 0, zMid},
             {kEdge, 0.004f, town.boundsMax.y - town.boundsMin.y}, kEdgeTop, edge);

    // From the avenue to a pad along its row, then on to what it builds.
    const float w = look.pathWidth;
    auto walk = [&](float xa, float xb, float z) {
        if (std::fabs(xb - xa) < 0.5f) return;
        const float cx = (xa + xb) * 0.5f, len = std::fabs(xb - xa);
        Transform* p = groundOf({cx, 0, z});
        // The borders beside the path, not under it: each pixel of the ground drawn once.
        for (float side : {-1.f, 1.f})
            Slab(p, "PathEdge", PrimitiveType::Cube, {cx, 0, z + side * (w + kEdge) * 0.5f},
                 {len, 0.004f, kEdge}, kEdgeTop, edge);
        Slab(p, "Path", PrimitiveType::Cube, {cx, 0, z}, {len, 0.004f, w}, kPathTop, path);
    };
    auto toPad = [&](const Vector3& pad, const TownBox* builds) {
        const float side = pad.x >= 0 ? 1.f : -1.f;
        walk(side * 2.f, pad.x, pad.z);
        if (builds) {
            const float front = builds->position.x - side * builds->size.x * 0.5f;
            walk(pad.x, front, pad.z);
        }
    };
    for (const TownStall& s : town.stalls) toPad(s.position, &s.building);
    for (const TownRewardPad& p : town.rewardPads)
        toPad(p.position, p.kind == TownRewardKind::Building || p.kind == TownRewardKind::Item
                              ? &p.item
                              : nullptr);

    const Color plaza = look.Color("plaza"), plazaEdge = look.Color("plazaEdge");
    for (const TownLook::Plaza& p : look.plazas) {
        Transform* parent = groundOf(p.at);
        const float r = p.radius;
        Slab(parent, "PlazaEdge", PrimitiveType::Cylinder, p.at,
             {2.f * (r + kEdge * 2.f), 0.01f, 2.f * (r + kEdge * 2.f)}, kPlazaEdgeTop, plazaEdge);
        Slab(parent, "Plaza", PrimitiveType::Cylinder, p.at, {2.f * r, 0.01f, 2.f * r}, kPlazaTop,
             plaza);
    }

    for (const TownLook::Placement& p : look.placements)
        Prop(look, p.prop, propsOf(p.at), p.at, p.yaw, p.scale);
    for (const TownLook::Row& row : look.rows) {
        const Vector3 d = row.to - row.from;
        const float len = d.magnitude();
        const int n = static_cast<int>(std::floor(len / row.step + 1e-3f)) + 1;
        for (int i = 0; i < n; ++i) {
            const Vector3 at =
                len > 0.f ? row.from + d * (static_cast<float>(i) * row.step / len) : row.from;
            Prop(look, row.prop, propsOf(at), at, row.yaw);
        }
    }
    for (Transform* t : {groundHere, propsHere, groundThere, propsThere})
        engine::StaticBatch::Combine(t->gameObject(), kBatchCell);
}

void TownWorld::OnDestroy() {
    if (lit_) engine::RenderSettings::Reset();
}
