#pragma once
// Base of the town's pads: `Parent` is the object whose name keys the pad's saved integer in
// the preference store (two pads under one name share it).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
class Meta_PlayerController;

class Stall : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> Parent;

    // The preference key: the name of `Parent` (of the pad's own object when none is set).
    std::string Key() const;
    // The walker a trigger callback reports, or null for anything else.
    static Meta_PlayerController* WalkerOf(engine::Collider* other);
};
