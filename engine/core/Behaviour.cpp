/*
 * Forwards a script's coroutine and invoke calls to the engine's two schedulers, passing `this` as
 * the owner. No list is kept here, so stopping, counting and cancelling by owner all depend on
 * that pointer, and the destructor must remove its entries while the pointer is still valid.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Behaviour::~Behaviour() {
    // There may be no current engine when a behaviour dies, so this null-checks Current where the
    // other methods use Require.
    if (Engine* e = Engine::Current()) {
        e->coroutines().StopAll(this);
        e->invokes().CancelAll(this);
    }
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine co) { return StartCoroutineKeepAlive(std::move(co), {}); }

CoroutineHandle Behaviour::StartCoroutineKeepAlive(Coroutine co, std::shared_ptr<void> keepAlive) {
    if (!gameObject() || !gameObject()->activeInHierarchy() || isDestroyed()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (gameObject() ? gameObject()->name : std::string("?")) +
                        "' is inactive!");
        // `co` is destroyed on return without having run, since a coroutine starts suspended.
        return {};
    }
    return Engine::Require().coroutines().Start(this, std::move(co), std::move(keepAlive));
}

void Behaviour::StopCoroutine(CoroutineHandle h) {
    if (h) Engine::Require().coroutines().Stop(h);
}
void Behaviour::StopAllCoroutines() { Engine::Require().coroutines().StopAll(this); }
bool Behaviour::IsCoroutineRunning(CoroutineHandle h) const {
    return Engine::Require().coroutines().IsRunning(h);
}
size_t Behaviour::RunningCoroutineCount() const { return Engine::Require().coroutines().CountFor(this); }

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> fn) {
    // The negative rate makes this a single call.
    Engine::Require().invokes().Add(this, name, delay, -1.f, std::move(fn));
}
void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate,
                                std::function<void()> fn) {
    Engine::Require().invokes().Add(this, name, delay, rate, std::move(fn));
}
void Behaviour::CancelInvoke() { Engine::Require().invokes().CancelAll(this); }
void Behaviour::CancelInvoke(const std::string& name) { Engine::Require().invokes().Cancel(this, name); }
// Null, not an empty string, stands for no name filter.
bool Behaviour::IsInvoking() const { return Engine::Require().invokes().IsInvoking(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& name) const {
    return Engine::Require().invokes().IsInvoking(this, &name);
}

}  // namespace engine
