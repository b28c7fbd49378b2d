#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() { MarkDead(); }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshState();
}

bool Component::isActiveAndEnabled() const {
    return !dead_ && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::RefreshState() {
    if (dead_ || pendingInit_ || !gameObject_) return;
    if (!awoken_ && gameObject_->activeInHierarchy()) {
        awoken_ = true;
        Awake();
        if (dead_) return;
    }
    const bool should = awoken_ && enabled_ && gameObject_->activeInHierarchy();
    if (should && !enabledState_) {
        enabledState_ = true;
        OnEnable();
        if (!dead_ && !started_ && !startQueued_ && enabledState_) Engine::Require().QueueStart(this);
    } else if (!should && enabledState_) {
        enabledState_ = false;
        OnDisable();
    }
}

}  // namespace engine
