/*
 * Registers the race's course components with the component registry, tying each type name to its
 * class and, where the component has data, to a reader that copies prefab fields into it. The enum
 * tables and physics loaders are set up first, because the readers look enums up by name. The
 * readers themselves run later, when a prefab's data is read.
 */
#include "vehicle_race/RacePrefabLoaders.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataReader.h"
#include "engine/physics/PhysicsPrefabLoaders.h"
#include "engine/render/Mesh.h"
#include "vehicle_race/BallHurdle.h"
#include "vehicle_race/CarPusher.h"
#include "vehicle_race/DisableButtons.h"
#include "vehicle_race/FinishLine.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/PlatformLook.h"
#include "vehicle_race/RaceEnums.h"
#include "vehicle_race/SimplePlatform.h"
#include "vehicle_race/VehicleBackForce.h"
#include "vehicle_race/VehicleUpForce.h"

using engine::ComponentRegistry;
using engine::DataReader;

void RegisterRacePrefabLoaders() {
    // SimplePlatform is the first type registered below, so finding it means an earlier call
    // already did this work.
    if (ComponentRegistry::Find("SimplePlatform")) return;
    RegisterRaceEnums();
    // BoxCollider stands for the whole physics set: when it is known, the physics loaders are not
    // registered again.
    if (!ComponentRegistry::Find("BoxCollider")) engine::RegisterPhysicsPrefabLoaders();

    ComponentRegistry::Register<SimplePlatform>(
        "SimplePlatform", [](SimplePlatform& p, DataReader& r) {
            r.RequiredEnum("PlatformType", "PlatformTypes", p.PlatformType);
            r.Links("variants", p.variants);
            if (r.Has("decor")) {
                DataReader list = r.Field("decor");
                if (list.ExpectArray()) {
                    // Sized before the loop so that entry i of the array fills slot i; every slot
                    // starts as null.
                    p.decor.assign(list.size(), nullptr);
                    for (size_t i = 0; i < list.size(); ++i) list.Element(i).GetPrefab(p.decor[i]);
                }
            }
            r.Link("endPoint", p.endPoint);
            r.Optional("decorPosition", p.decorPosition);
        });
    ComponentRegistry::Register<PlateformBehaviour>(
        "PlateformBehaviour", [](PlateformBehaviour& b, DataReader& r) {
            r.RequiredEnum("platformType", "PlatformTypes", b.platformType);
            r.Required("oppositeForce", b.oppositeForce, 0.05f, 100.f);
            // A set of bits, so one platform can carry several: Road and Snow together are 2 + 256
            // = 258.
            r.RequiredEnum("Behaviour", "behaviour", b.Behaviour);
        });
    ComponentRegistry::Register<CarPusher>("CarPusher", [](CarPusher& c, DataReader& r) {
        DataReader list = r.Field("canPush");
        if (!r.Has("canPush")) {
            r.Error("missing required field \"canPush\"");
            return;
        }
        if (!list.ExpectArray()) return;
        // Dereferenced below, so it relies on RegisterRaceEnums having run at the top of this
        // function.
        const engine::EnumTable* table = engine::EnumTable::Find("VehicleType");
        list.ForEachElement([&](DataReader& e, size_t) {
            int64_t v = 0;
            // Forms are appended in data order; an entry GetEnum turns down adds nothing, and an
            // empty array leaves canPush empty.
            if (e.GetEnum(*table, v)) c.canPush.push_back(static_cast<VehicleType>(v));
        });
    });
    ComponentRegistry::Register<BallHurdle>("BallHurdle", [](BallHurdle& b, DataReader& r) {
        r.RequiredEnum("canpass", "VehicleType", b.canpass);
        r.Link("particle", b.particle);
    });
    ComponentRegistry::Register<VehicleUpForce>("VehicleUpForce");
    ComponentRegistry::Register<VehicleBackForce>("VehicleBackForce",
                                                  [](VehicleBackForce& f, DataReader& r) {
                                                      // "type" names the component in a prefab, so
                                                      // the field is written "form".
                                                      r.RequiredEnum("form", "VehicleType", f.type);
                                                  });
    ComponentRegistry::Register<DisableButtons>("DisableButtons");
    ComponentRegistry::Register<FinishLine>(
        "FinishLine", [](FinishLine& f, DataReader& r) { r.Link("particle", f.particle); });
    ComponentRegistry::Register<PlatformLook>("PlatformLook", [](PlatformLook& l, DataReader& r) {
        engine::ModelLook::Read(r, "parts", l.look);
    });
}
