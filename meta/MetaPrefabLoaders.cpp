#include "meta/MetaPrefabLoaders.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataReader.h"
#include "meta/AutoMove.h"
#include "meta/MoveCoins.h"
#include "meta/hoverBordActiver.h"

using engine::ComponentRegistry;
using engine::DataReader;

void RegisterMetaPrefabLoaders() {
    if (ComponentRegistry::Find("MoveCoins")) return;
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
}
