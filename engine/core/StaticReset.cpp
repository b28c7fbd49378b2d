/*
 * Collects named reset functions and runs them in the order they were registered.
 */
#include "engine/core/StaticReset.h"

#include <utility>
#include <vector>

namespace engine {
namespace {
std::vector<std::pair<std::string, std::function<void()>>>& Registry() {
    // A local static is built on first use, so entries created by other files' static initializers
    // find it ready.
    static std::vector<std::pair<std::string, std::function<void()>>> r;
    return r;
}
}  // namespace

void StaticReset::Register(const std::string& name, std::function<void()> reset) {
    Registry().emplace_back(name, std::move(reset));
}

void StaticReset::ResetAll() {
    for (auto& [name, fn] : Registry()) fn();
}

}  // namespace engine
