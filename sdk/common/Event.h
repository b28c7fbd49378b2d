#pragma once
// A multicast event as the ad SDKs expose them (C# `event` with += and -=). Safe to add,
// remove and raise from any thread: a raise calls a snapshot of the handlers taken under the
// lock, so a handler may remove itself or others while it runs.
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

// Identifies one subscription; 0 is "none".
using EventToken = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler h) {
        if (!h) return 0;
        std::lock_guard lock(mutex_);
        const EventToken t = ++next_;
        handlers_.push_back({t, std::move(h)});
        return t;
    }
    // Removing a token that is not subscribed does nothing.
    void Remove(EventToken t) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [t](const Entry& e) { return e.token == t; });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (const auto& e : snapshot) {
            if (!StillSubscribed(e.token)) continue;
            e.fn(args...);
        }
    }

private:
    struct Entry {
        EventToken token;
        Handler fn;
    };
    bool StillSubscribed(EventToken t) const {
        std::lock_guard lock(mutex_);
        for (const auto& e : handlers_)
            if (e.token == t) return true;
        return false;
    }
    mutable std::mutex mutex_;
    std::vector<Entry> handlers_;
    EventToken next_ = 0;
};

}  // namespace sdk
