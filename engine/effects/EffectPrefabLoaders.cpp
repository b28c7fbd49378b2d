/*
 * Registers a loader under a type name for four effect drivers and two cameras. Each lambda copies
 * keys from the reader into the public fields of the component it is given, passing a lower and
 * upper bound with the scalar numbers. Several bounds repeat limits the drivers apply again while
 * running, so values set from code meet them too.
 */
#include "engine/effects/EffectPrefabLoaders.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/effects/AttractionDriver.h"
#include "engine/effects/DeformationDriver.h"
#include "engine/effects/LiquidWobbleDriver.h"
#include "engine/effects/SqueezeDriver.h"
#include "engine/render/FollowOffsetCamera.h"
#include "engine/render/FreeFlyCamera.h"

namespace engine {

void RegisterEffectPrefabLoaders() {
    ComponentRegistry::Register<SqueezeDriver>(
        "SqueezeDriver", [](SqueezeDriver& d, DataReader& r) {
            // The lower bound equals the floor SqueezeDriver::Advance puts under the final factor.
            r.Optional("amount", d.amount, 0.05f, 20.f);
            r.Optional("stiffness", d.stiffness, 0.f, 10000.f);
            r.Optional("damping", d.damping, 0.f, 1000.f);
            r.Optional("popSquash", d.popSquash, 0.f, 0.9f);
            r.Optional("landingSpeed", d.landingSpeed, 0.f, 1000.f);
            // Multiplied by the falling speed and then capped by maxSquash: with 0.04 and a cap of
            // 0.45, the cap takes over above 11.25 units per second.
            r.Optional("landingSquash", d.landingSquash, 0.f, 1.f);
            r.Optional("maxSquash", d.maxSquash, 0.f, 0.9f);
        });
    ComponentRegistry::Register<AttractionDriver>("AttractionDriver",
                                                  [](AttractionDriver& d, DataReader& r) {
                                                      // The target is not read here, so a loaded driver
                                                      // pulls toward this point until code sets one.
                                                      r.Optional("point", d.point);
                                                      r.Optional("strength", d.strength, 0.f, 1.f);
                                                  });
    ComponentRegistry::Register<DeformationDriver>(
        "DeformationDriver", [](DeformationDriver& d, DataReader& r) {
            // A negative amplitude swaps bulge and dent, the same as shifting the wave by half a
            // turn.
            r.Optional("amplitude", d.amplitude, -100.f, 100.f);
            r.Optional("frequency", d.frequency, 0.f, 1000.f);
            r.Optional("speed", d.speed, -1000.f, 1000.f);
        });
    ComponentRegistry::Register<LiquidWobbleDriver>(
        "LiquidWobbleDriver", [](LiquidWobbleDriver& d, DataReader& r) {
            r.Optional("amplitude", d.amplitude, 0.f, 100.f);
            // Must stay above zero because the driver divides a full turn by it to get the wave
            // number.
            r.Optional("wavelength", d.wavelength, 0.01f, 10000.f);
            r.Optional("speed", d.speed, -1000.f, 1000.f);
            r.Optional("choppiness", d.choppiness, 0.f, 1.f);
            r.Optional("foamWidth", d.foamWidth, 0.f, 1000.f);
            r.Optional("foam", d.foam, 0.f, 1.f);
            r.Optional("wobble", d.wobble, 0.f, 10.f);
            r.Optional("wobbleDamping", d.wobbleDamping, 0.f, 100.f);
            // Zero keeps a plain cube's mesh as it is; values between 0 and 0.05 act as 0.05 when
            // the grid is built.
            r.Optional("cellSize", d.cellSize, 0.f, 1000.f);
        });
    ComponentRegistry::Register<FollowOffsetCamera>(
        "FollowOffsetCamera", [](FollowOffsetCamera& c, DataReader& r) {
            r.Optional("offset", c.offset);
            r.Optional("keepStartOffset", c.keepStartOffset);
            r.Optional("lookAtTarget", c.lookAtTarget);
            r.Optional("lookOffset", c.lookOffset);
        });
    ComponentRegistry::Register<FreeFlyCamera>(
        "FreeFlyCamera", [](FreeFlyCamera& c, DataReader& r) {
            r.Optional("speed", c.speed, 0.f, 100000.f);
            r.Optional("minSpeed", c.minSpeed, 0.f, 100000.f);
            r.Optional("maxSpeed", c.maxSpeed, 0.f, 100000.f);
            // Runs after both limits are read, since it compares the final pair; equal limits
            // pass.
            if (c.maxSpeed < c.minSpeed) r.Error("maxSpeed", "must be at least minSpeed");
            r.Optional("wheelFactor", c.wheelFactor, 1.f, 10.f);
            r.Optional("lookSensitivity", c.lookSensitivity, 0.f, 10.f);
        });
}

}  // namespace engine
