#pragma once
// Delayed calls by name, in scaled time; due calls run after Update (Engine.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;

class InvokeScheduler {
public:
    void Add(Behaviour* owner, const std::string& name, float delay, float repeatRate,
             std::function<void()> fn);
    void Cancel(const Behaviour* owner, const std::string& name);
    void CancelAll(const Behaviour* owner);
    bool IsInvoking(const Behaviour* owner, const std::string* name) const;
    // Runs every call due at the current scaled time, in due order (ties in request order).
    void RunDue(double now);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        Behaviour* owner;
        std::string name;
        double due;
        float rate;
        uint64_t seq;
        std::function<void()> fn;
        bool dead = false;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t seq_ = 0;
};

}  // namespace engine
