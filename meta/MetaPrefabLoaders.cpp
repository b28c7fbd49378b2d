/*
 * Tells the component registry how to build the town's components from template data: an entry
 * pairs a type name with, where there are fields to fill, a reader for them. Engine loaders that
 * are not registered yet come first, then the town's own set.
 */
#include "meta/MetaPrefabLoaders.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataReader.h"
#include "engine/physics/PhysicsPrefabLoaders.h"
#include "engine/render/RenderPrefabLoaders.h"
#include "meta/AutoMove.h"
#include "meta/CashOnReward.h"
#include "meta/MoveCoins.h"
#include "meta/PopIn.h"
#include "meta/RewardBtn.h"
#include "meta/hoverBordActiver.h"

using engine::ComponentRegistry;
using engine::DataReader;

void RegisterMetaPrefabLoaders() {
    // The town's templates are built of engine parts too.
    if (!ComponentRegistry::Find("BoxCollider")) engine::RegisterPhysicsPrefabLoaders();
    if (!ComponentRegistry::Find("MeshRenderer")) engine::RegisterRenderPrefabLoaders();
    // MoveCoins stands for the whole set: it is registered first and the rest follow in the same
    // call, so finding it means there is nothing left to do.
    if (ComponentRegistry::Find("MoveCoins")) return;
    // `target` and `generator` are not read here, since GenerateCoins sets them at each launch.
    ComponentRegistry::Register<MoveCoins>("MoveCoins", [](MoveCoins& c, DataReader& r) {
        r.Optional("speed", c.speed, 0.f, 60.f);
        r.Optional("Delay", c.Delay, 0.f, 60.f);
    });
    ComponentRegistry::Register<AutoMove>("AutoMove", [](AutoMove& m, DataReader& r) {
        r.Optional("m_AmplitudeX", m.m_AmplitudeX);
        r.Optional("m_AmplitudeY", m.m_AmplitudeY);
        r.Optional("m_AmplitudeZ", m.m_AmplitudeZ);
        r.Optional("m_VelocityX", m.m_VelocityX);
        r.Optional("m_VelocityY", m.m_VelocityY);
        r.Optional("m_VelocityZ", m.m_VelocityZ);
    });
    ComponentRegistry::Register<hoverBordActiver>("hoverBordActiver");
    // `Item` is not read either: RewardBtn::Awake looks for a RewardOnVideo on the same object.
    ComponentRegistry::Register<RewardBtn>("RewardBtn", [](RewardBtn& b, DataReader& r) {
        r.Optional("time", b.time, 0.f, 1.f);
        r.Optional("IsBuilding", b.IsBuilding);
    });
    ComponentRegistry::Register<CashOnReward>("CashOnReward", [](CashOnReward& c, DataReader& r) {
        r.Required("RewardAmount", c.RewardAmount, 1, 1000000);
        r.Optional("IsAtm", c.IsAtm);
        r.Optional("Cashkuji", c.Cashkuji);
    });
    ComponentRegistry::Register<PopIn>(
        "PopIn", [](PopIn& p, DataReader& r) { r.Optional("seconds", p.seconds, 0.f, 10.f); });
}
