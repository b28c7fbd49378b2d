#pragma once
// Other modules add their objects to a scene here, by scene id: the race interface to the
// vehicle race, and likewise any module to any scene. Add them at start-up, before the first
// scene loads; every build of that scene from then on runs them (SceneBuild::RunExtensions),
// after the scene's own objects exist.
//
//   SceneExtensions::Add(SceneId::Loader, [](SceneBuild& b) { b.Create("Overlay"); });
//   // With the builder's hand-over; an extension whose type the builder does not hand over
//   // logs an error and is skipped:
//   SceneExtensions::Add<RaceSceneRefs>(SceneId::VehicleRace,
//                                       [](SceneBuild& b, RaceSceneRefs& refs) { ... });
#include <functional>
#include <typeinfo>
#include <utility>

#include "scenes/SceneBuild.h"
#include "scenes/SceneIds.h"

class SceneExtensions {
public:
    using Extension = std::function<void(SceneBuild&)>;

    static void Add(SceneId scene, Extension fn);
    template <class Handover, class F>
    static void Add(SceneId scene, F fn) {
        Add(scene, [fn = std::move(fn)](SceneBuild& build) mutable {
            if (Handover* h = build.handover<Handover>())
                fn(build, *h);
            else
                ReportMissingHandover(build, typeid(Handover));
        });
    }

    // The extensions of build.id(), in the order they were added.
    static void Run(SceneBuild& build);
    static void Clear();

private:
    static void ReportMissingHandover(const SceneBuild& build, const std::type_info& type);
};
