#pragma once
// Owns every running coroutine of the engine and resumes them in their frame phase.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

class Behaviour;

class CoroutineRunner {
public:
    enum class Phase { Update, EndOfFrame, FixedUpdate };

    ~CoroutineRunner();
    CoroutineHandle Start(Behaviour* owner, Coroutine co, std::shared_ptr<void> keepAlive = {});
    void Stop(CoroutineHandle h);
    void StopAll(const Behaviour* owner);
    bool IsRunning(CoroutineHandle h) const;
    size_t CountFor(const Behaviour* owner) const;
    // Resumes every coroutine whose wait is over in this phase.
    void Tick(Phase phase);
    void Clear();

private:
    struct Entry {
        uint64_t id;
        Behaviour* owner;
        Coroutine::Handle root;
        std::shared_ptr<void> keepAlive;  // lambda factories captured by the sequence
        bool dead = false;
    };
    // Resumes `h` (and inner coroutines it starts) until it suspends; true when finished.
    bool Advance(Coroutine::Handle h);
    // Checks the innermost wait and resumes if it is over; true when `h` finished.
    bool TickHandle(Coroutine::Handle h, Phase phase);
    bool Ready(Coroutine::promise_type& p, Phase phase) const;
    static void DestroyChain(Coroutine::Handle h);

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    bool ticking_ = false;
};

}  // namespace engine
