#pragma once
// Script component: the engine callbacks of Component plus coroutines and named invokes.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace engine {

class Behaviour : public Component {
public:
    Behaviour() { behaviour_ = true; }
    ~Behaviour() override;
    // The component as a Behaviour, or null; no type test.
    static Behaviour* Of(Component* c) { return c && c->behaviour_ ? static_cast<Behaviour*>(c) : nullptr; }

    // Starts a coroutine; it runs at once up to its first wait. Refused (with an error line)
    // when the object is inactive, as the sequence could never run.
    CoroutineHandle StartCoroutine(Coroutine co);
    // Factory form for lambdas: the callable is kept alive while the sequence runs.
    template <class F>
        requires std::is_invocable_r_v<Coroutine, F&>
    CoroutineHandle StartCoroutine(F factory) {
        auto holder = std::make_shared<F>(std::move(factory));
        Coroutine co = (*holder)();
        return StartCoroutineKeepAlive(std::move(co), holder);
    }
    void StopCoroutine(CoroutineHandle h);
    void StopAllCoroutines();
    bool IsCoroutineRunning(CoroutineHandle h) const;
    size_t RunningCoroutineCount() const;

    // Calls fn after `delay` seconds of scaled time, by name so it can be cancelled.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    // Then again every `rate` seconds (rate <= 0 behaves as a single invoke).
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

private:
    CoroutineHandle StartCoroutineKeepAlive(Coroutine co, std::shared_ptr<void> keepAlive);
};

// The name the game's scripts derive from.
using MonoBehaviour = Behaviour;

}  // namespace engine
