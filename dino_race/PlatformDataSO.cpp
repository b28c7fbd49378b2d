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
    if (alpha < 1.f) {
        r->material.color.a = alpha;
        r->material.renderMode = engine::RenderMode::Transparent;
    }
    return go;
}

void BuildPiece(const SegmentPiece& p, engine::Transform* root) {
    GameObject* go = GameObject::Create(p.name, root);
    engine::Transform* t = go->transform();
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
            Look(t, "Look", engine::PrimitiveType::Cube, p.size, p.color, p.alpha);
            break;
        }
        case SegmentPiece::Kind::Breakable: {
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->SetSize(p.size);
            auto* ob = go->AddComponent<ObstacleBehaviour>();
            ob->behaviours = p.behaviours;
            auto* b = go->AddComponent<Breakable>();
            b->collidersToDisable = {box};
            const bool timber = HasBit(p.behaviours, Behaviours::Timber);
            b->singleModel =
                Look(t, "Model",
                     timber ? engine::PrimitiveType::Cylinder : engine::PrimitiveType::Sphere,
                     timber ? Vector3(p.size.y, p.size.x * 0.5f, p.size.z) : p.size, p.color, 1.f);
            if (timber) b->singleModel->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});
            GameObject* pieces = GameObject::Create("Pieces", t);
            b->piecesContainer = pieces;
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
            box->SetIsTrigger(true);
            if (p.kind == SegmentPiece::Kind::Stopper)
                go->AddComponent<DinoStopper>();
            else
                go->AddComponent<LevelEndingDetection>();
            if (p.alpha > 0.f)
                Look(t, "Look", engine::PrimitiveType::Cube, p.size, p.color, p.alpha);
            break;
        }
        case SegmentPiece::Kind::Decor:
            Look(t, "Look", p.mesh, p.size, p.color, p.alpha);
            break;
    }
}

}  // namespace

PlatformHandler* PlatformTemplate::Instantiate(engine::Transform* parent) const {
    engine::AwakeBatch batch;
    GameObject* root = GameObject::Create(ToString(platformType), parent);
    auto* handler = root->AddComponent<PlatformHandler>();
    handler->platformType = platformType;
    GameObject* dev = GameObject::Create("Dev", root->transform());
    GameObject* end = GameObject::Create("endPoint", dev->transform());
    end->transform()->SetLocalPosition(endPoint);
    for (const SegmentPiece& p : pieces) BuildPiece(p, root->transform());
    return handler;
}

const PlatformTemplate* PlatformDataSO::GetPlatform(PlatformType type) const {
    for (const PlatformTemplate& t : platformHandlers)
        if (t.platformType == type) return &t;
    return nullptr;
}
