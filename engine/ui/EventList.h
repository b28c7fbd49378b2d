#pragma once
// A list of listeners bound to something that happens (a button's onClick, an input field's
// onEndEdit). Invoke calls them in the order they were added. Listeners added during an Invoke
// wait for the next one; listeners removed during an Invoke are skipped. A listener that throws
// is reported on the error log and the others still run.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {

template <class... Args>
class EventList {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = uint64_t;

    // Returns a handle for RemoveListener; an empty function is ignored (handle 0).
    Handle AddListener(Listener fn) {
        if (!fn) return 0;
        auto e = std::make_shared<Entry>();
        e->id = ++lastId_;
        e->fn = std::move(fn);
        entries_.push_back(std::move(e));
        return lastId_;
    }
    bool RemoveListener(Handle h) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == h) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    size_t listenerCount() const { return entries_.size(); }

    void Invoke(Args... args) {
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->removed) continue;
            try {
                e->fn(args...);
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            } catch (...) {
                Debug::LogError("Exception: unknown exception in an event listener");
            }
        }
    }

private:
    struct Entry {
        Handle id = 0;
        Listener fn;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Handle lastId_ = 0;
};

}  // namespace engine
