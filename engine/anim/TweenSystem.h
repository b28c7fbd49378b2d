#pragma once
// Runs the tweens of an engine in EngineSystem::AfterUpdate (after coroutines, before
// LateUpdate). Reach it through Tweens; Tweens::Install adds it to an engine (it is also added
// on first use).
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"

namespace engine {

class TweenSystem final : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    // The general tween: `duration` seconds; `start` runs once when the delay ends (take start
    // values there), `apply` gets the eased progress (0 -> 1, overshooting for back/elastic).
    Tween Create(Object* target, float duration, std::function<void()> start,
                 std::function<void(float)> apply);

    int KillAll(bool complete);
    int Kill(const Object* target, bool complete);
    int ActiveCount() const;
    int ActiveCount(const Object* target) const;

    void AfterUpdate() override;

private:
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

}  // namespace engine
