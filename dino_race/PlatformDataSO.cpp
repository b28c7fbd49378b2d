/*
 * Turns platform data into scene objects. GetPlatform finds the template for a type, Instantiate
 * creates the platform's root, handler and end marker, and BuildPiece adds each piece with the
 * colliders and components its kind needs. Visible meshes come from Look as scaled child objects,
 * so the piece itself stays unscaled and its box takes the size directly. The fragments of a
 * breakable differ: there the mesh and the collider share one scaled object.
 */
#include "dino_race/PlatformDataSO.h"

#include <algorithm>

#include "dino_race/Breakable.h"
#include "dino_race/DinoLayers.h"
#include "dino_race/DinoStopper.h"
#include "dino_race/LevelEndingDetection.h"
#include "dino_race/ObstacleBehaviour.h"
#include "dino_race/PlatformHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

using engine::GameObject;
using engine::Vector3;

namespace {

GameObject* Look(engine::Transform* parent, const char* name, engine::PrimitiveType mesh,
                 Vector3 scale, engine::Color color, float alpha) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalScale(scale);
    auto* r = go->AddComponent<engine::MeshRenderer>(mesh, color);
    // The blended render mode is set only when needed; full alpha keeps the material's default
    // mode.
    if (alpha < 1.f) {
        r->material.color.a = alpha;
        r->material.renderMode = engine::RenderMode::Transparent;
    }
    return go;
}

void BuildPiece(const SegmentPiece& p, engine::Transform* root) {
    GameObject* go = GameObject::Create(p.name, root);
    engine::Transform* t = go->transform();
    // Position and rotation are relative to the platform root, so LevelManager can move the
    // finished platform as one.
    t->SetLocalPosition(p.position);
    t->SetLocalEulerAngles(p.rotation);
    switch (p.kind) {
        case SegmentPiece::Kind::Ground: {
            go->AddComponent<engine::BoxCollider>()->SetSize(p.size);
            auto* ob = go->AddComponent<ObstacleBehaviour>();
            ob->behaviours = p.behaviours;
            ob->extraForce = p.extraForce;
            ob->forceMode = p.forceMode;
            ob->forceOnLocalForward = p.forceOnLocalForward;
            if (p.alpha < 1.f) {
                // See-through ground (water) shows only its surface layer; the slab under it
                // is there for the physics.
                const float depth = std::min(p.size.y, 0.8f);
                GameObject* look = Look(t, "Look", engine::PrimitiveType::Cube,
                                        Vector3(p.size.x, depth, p.size.z), p.color, p.alpha);
                // Lifts the thin layer so its top meets the top of the slab. For a slab 4 high,
                // the depth is 0.8 and the offset 1.6, which puts both tops at 2.
                look->transform()->SetLocalPosition({0.f, (p.size.y - depth) * 0.5f, 0.f});
            } else {
                Look(t, "Look", engine::PrimitiveType::Cube, p.size, p.color, p.alpha);
            }
            break;
        }
        case SegmentPiece::Kind::Breakable: {
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->SetSize(p.size);
            auto* ob = go->AddComponent<ObstacleBehaviour>();
            ob->behaviours = p.behaviours;
            auto* b = go->AddComponent<Breakable>();
            // One box covers the whole intact obstacle. Breakable receives it along with the model
            // and the fragments, since these are what it has to exchange.
            b->collidersToDisable = {box};
            const bool timber = HasBit(p.behaviours, Behaviours::Timber);
            b->timber = timber;
            b->singleModel = GameObject::Create("Model", t);
            if (timber) {
                // Logs stacked across the course.
                const int logs = std::max(1, static_cast<int>(p.size.y / 0.9f));
                const float d = p.size.y / static_cast<float>(logs);
                for (int i = 0; i < logs; ++i) {
                    GameObject* log =
                        Look(b->singleModel->transform(), "Log", engine::PrimitiveType::Cylinder,
                             Vector3(d, p.size.x * 0.5f, std::min(d, p.size.z)), p.color, 1.f);
                    log->transform()->SetLocalPosition({0.f, -p.size.y / 2 + d * (i + 0.5f), 0.f});
                    // The quarter turn lays the cylinder's long axis across the course, which is
                    // why its y scale was taken from size.x.
                    log->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});
                }
            } else {
                // A row of boulders filling the way.
                const int n = std::max(1, static_cast<int>(p.size.x / 2.8f));
                const float w = p.size.x / static_cast<float>(n);
                for (int i = 0; i < n; ++i) {
                    GameObject* rock =
                        Look(b->singleModel->transform(), "Boulder", engine::PrimitiveType::Sphere,
                             Vector3(w * 1.15f, p.size.y * (i % 2 ? 0.9f : 1.f), p.size.z), p.color,
                             1.f);
                    rock->transform()->SetLocalPosition({-p.size.x / 2 + w * (i + 0.5f), 0.f, 0.f});
                    rock->transform()->SetLocalEulerAngles(
                        {0.f, 25.f * static_cast<float>(i), 0.f});
                }
            }
            GameObject* pieces = GameObject::Create("Pieces", t);
            b->piecesContainer = pieces;
            // Counts of 0 or less become 1, so the cell size never divides by zero and at least
            // one fragment exists.
            const int nx = std::max(p.piecesX, 1), ny = std::max(p.piecesY, 1),
                      nz = std::max(p.piecesZ, 1);
            const Vector3 cell(p.size.x / nx, p.size.y / ny, p.size.z / nz);
            for (int ix = 0; ix < nx; ++ix)
                for (int iy = 0; iy < ny; ++iy)
                    for (int iz = 0; iz < nz; ++iz) {
                        // Scaled to its cell: the look and the unit collider follow the scale.
                        GameObject* piece =
                            Look(pieces->transform(), "Piece", engine::PrimitiveType::Cube,
                                 cell * 0.92f, p.color, 1.f);
                        // Centres each fragment in its cell. With size.x 6 and 4 cells, a cell is
                        // 1.5 wide and the first centre lies at -2.25.
                        piece->transform()->SetLocalPosition(
                            {-p.size.x / 2 + cell.x * (ix + 0.5f),
                             -p.size.y / 2 + cell.y * (iy + 0.5f),
                             -p.size.z / 2 + cell.z * (iz + 0.5f)});
                        piece->AddComponent<engine::BoxCollider>();
                    }
            break;
        }
        case SegmentPiece::Kind::Stopper:
        case SegmentPiece::Kind::Finish: {
            go->layer = dino_layers::kZone;
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->SetSize(p.size);
            // A trigger reports racers without stopping them; LevelEndingDetection depends on this
            // for its OnTriggerEnter.
            box->SetIsTrigger(true);
            if (p.kind == SegmentPiece::Kind::Stopper)
                go->AddComponent<DinoStopper>();
            else
                go->AddComponent<LevelEndingDetection>();
            // With alpha 0 the volume has no mesh but still detects racers.
            if (p.alpha > 0.f)
                Look(t, "Look", engine::PrimitiveType::Cube, p.size, p.color, p.alpha);
            break;
        }
        // Gets no collider, so racers pass through it and the probes do not see it.
        case SegmentPiece::Kind::Decor:
            Look(t, "Look", p.mesh, p.size, p.color, p.alpha);
            break;
    }
}

}  // namespace

PlatformHandler* PlatformTemplate::Instantiate(engine::Transform* parent) const {
    // Held until the function returns, so it spans the creation of the root and all its pieces.
    engine::AwakeBatch batch;
    GameObject* root = GameObject::Create(ToString(platformType), parent);
    auto* handler = root->AddComponent<PlatformHandler>();
    handler->platformType = platformType;
    GameObject* dev = GameObject::Create("Dev", root->transform());
    // The end is a child object rather than a stored number, so it moves and turns with the
    // platform.
    GameObject* end = GameObject::Create("endPoint", dev->transform());
    end->transform()->SetLocalPosition(endPoint);
    for (const SegmentPiece& p : pieces) BuildPiece(p, root->transform());
    return handler;
}

// The first template of a type wins if there are duplicates. The pointer refers into
// platformHandlers, so it must not be kept across changes to that list; a missing type gives null,
// which LevelManager logs and skips.
const PlatformTemplate* PlatformDataSO::GetPlatform(PlatformType type) const {
    for (const PlatformTemplate& t : platformHandlers)
        if (t.platformType == type) return &t;
    return nullptr;
}
