/*
 * Keeps delayed and repeating calls in a list and runs the ones that are due. Cancelling only
 * marks an entry dead; RunDue erases dead entries once its loop is over, so a running call can
 * cancel or add others.
 */
#include "engine/core/InvokeScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

void InvokeScheduler::Add(Behaviour* owner, const std::string& name, float delay, float repeatRate,
                          std::function<void()> fn) {
    auto e = std::make_unique<Entry>();
    e->owner = owner;
    e->name = name;
    // A negative delay counts as zero.
    e->due = Time::timeAsDouble() + std::max(0.f, delay);
    e->rate = repeatRate;
    e->seq = seq_++;
    e->fn = std::move(fn);
    entries_.push_back(std::move(e));
}

void InvokeScheduler::Cancel(const Behaviour* owner, const std::string& name) {
    for (auto& e : entries_)
        if (e->owner == owner && e->name == name) e->dead = true;
}

void InvokeScheduler::CancelAll(const Behaviour* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->dead = true;
}

bool InvokeScheduler::IsInvoking(const Behaviour* owner, const std::string* name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->dead && e->owner == owner && (!name || e->name == *name);
    });
}

void InvokeScheduler::RunDue(double now) {
    for (;;) {
        // Searches the whole list again after each call, since that call may have changed it.
        Entry* next = nullptr;
        for (auto& e : entries_) {
            if (e->dead || e->due > now) continue;
            if (!next || e->due < next->due || (e->due == next->due && e->seq < next->seq))
                next = e.get();
        }
        if (!next) break;
        if (next->rate > 0.f) {
            // Counts from the old due time, so late calls are caught up: due 1.0, rate 0.5 and now
            // 2.2 run at 1.0, 1.5 and 2.0, leaving 2.5.
            next->due += next->rate;
            next->seq = seq_++;
        } else {
            // Marked before the call, so IsInvoking no longer counts this entry while it runs.
            next->dead = true;
        }
        auto fn = next->fn;  // the call may cancel or add invokes
        if (fn) fn();
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto& e) { return e->dead; }),
                   entries_.end());
}

}  // namespace engine
