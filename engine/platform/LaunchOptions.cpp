#include "engine/platform/LaunchOptions.h"

#include "engine/core/StaticReset.h"

namespace engine {
namespace {

LaunchOptions& Stored() {
    static LaunchOptions options;
    return options;
}

StaticReset::Entry g_reset{"LaunchOptions", [] { Stored() = LaunchOptions{}; }};

}  // namespace

std::optional<std::string> LaunchOptions::Sim(std::string_view key) const {
    for (auto it = sim.rbegin(); it != sim.rend(); ++it)
        if (it->first == key) return it->second;
    return std::nullopt;
}

const LaunchOptions& LaunchOptions::Current() {
    return Stored();
}

void LaunchOptions::SetCurrent(LaunchOptions options) {
    Stored() = std::move(options);
}

}  // namespace engine
