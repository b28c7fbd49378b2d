/*
 * Teaches the data loader to read animation components and the enum names they use. One call to
 * RegisterAnimPrefabLoaders fills the enum tables and registers a reader for each component; these
 * readers run later, when such a component is loaded. The Animator reader depends on the parameter
 * type table registered here.
 */
#include "engine/anim/AnimPrefabLoaders.h"

#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapes.h"
#include "engine/anim/Ease.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EnumTable.h"

namespace engine {

void RegisterAnimPrefabLoaders() {
    std::vector<EnumTable::Entry> eases;
    // Relies on the Ease values running without gaps from 0 to InOutBounce; an ease added after
    // that one would not be registered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i)
        eases.emplace_back(EaseName(static_cast<Ease>(i)), i);
    EnumTable::Register(EnumTable("Ease", std::move(eases)));
    // The numbers are cast straight to Animator::ParameterType below, so they must match its
    // values.
    EnumTable::Register(EnumTable("AnimatorParameterType",
                                  {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}}));

    ComponentRegistry::Register<Animator>("Animator", [](Animator& a, DataReader& r) {
        r.Optional("speed", a.speed);
        std::string state;
        if (r.Optional("state", state)) a.Play(state);
        r.OptionalArray("parameters", [&](DataReader& p, size_t) {
            std::string name;
            int type = 0;
            float def = 0.f;
            const bool named = p.Required("name", name);
            // Name and type are both read before either result is tested, so a bad name does not
            // keep the type from being checked.
            const bool typed = p.RequiredEnum("type", "AnimatorParameterType", type);
            p.Optional("default", def);
            if (named && typed)
                a.AddParameter(name, static_cast<Animator::ParameterType>(type), def);
        });
    });

    ComponentRegistry::Register<BlendShapes>("BlendShapes", [](BlendShapes& b, DataReader& r) {
        int count = 0;
        // The count is applied before the weights, which are measured against it.
        if (r.Optional("count", count, 0, 1024)) b.SetBlendShapeCount(count);
        std::vector<float> weights;
        if (r.Optional("weights", weights)) {
            if (static_cast<int>(weights.size()) > b.blendShapeCount()) {
                // A stated count is binding: count 2 with three weights reports an error and sets
                // the first two. Without a count, three weights raise a smaller shape count to 3.
                if (r.Has("count"))
                    r.Error("weights", "more weights (" + std::to_string(weights.size()) +
                                           ") than blend shapes (" +
                                           std::to_string(b.blendShapeCount()) + ")");
                else
                    b.SetBlendShapeCount(static_cast<int>(weights.size()));
            }
            for (size_t i = 0; i < weights.size() && static_cast<int>(i) < b.blendShapeCount(); ++i)
                b.SetBlendShapeWeight(static_cast<int>(i), weights[i]);
        }
    });
}

}  // namespace engine
