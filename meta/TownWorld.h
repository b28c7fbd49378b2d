#pragma once
// The drawn town around the playing field, in the town's look (TownLook): the sky, light and
// fog; the lawn in mown stripes, a path from the avenue to every pad and on to what it builds,
// paved plazas; the props of the look where it places them, each with its soft shadow. Parts in
// the other room go under it, so they show when it opens. Decoration only: no collider, no
// body; the town scene adds it only when the town is drawn. Puts the scene's light back when
// it goes.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/ModelLook.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
struct TownLook;
struct TownTable;

class TownWorld : public engine::MonoBehaviour {
public:
    // The scene's lawn reaches this far past the town's bounds (drawn, the look's lawn takes its
    // place); beyond it the lawn goes on in tiles, since fog is worked out at the corners of a
    // face and one vast face would fog all over. World units past the scene's lawn:
    static constexpr float kGroundMargin = 15.f;
    static constexpr float kGroundTile = 40.f;
    static constexpr float kGroundAhead = 160.f;  // toward -z, where the camera looks
    static constexpr float kGroundSide = 80.f;
    static constexpr float kGroundBehind = 20.f;

    // Builds it all under this object (the other room's parts under `otherRoom`).
    void Build(const TownTable& town, const TownLook& look, engine::Transform* otherRoom);

    // One prop of the look under `parent` at local `at` with its shadow and its water jet;
    // `tint` stands for the palette key "tint". nullptr for a name the look lacks.
    static engine::GameObject* Prop(const TownLook& look, const std::string& name,
                                    engine::Transform* parent, const engine::Vector3& at,
                                    float yaw = 0.f, float scale = 1.f,
                                    const engine::Color* tint = nullptr);

    void OnDestroy() override;

private:
    bool lit_ = false;
};
