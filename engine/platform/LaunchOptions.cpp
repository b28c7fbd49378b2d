/*
 * Searches the settings backwards, so a repeated key yields its last value and an unknown key
 * yields nullopt.
 */
#include "engine/platform/LaunchOptions.h"

#include "engine/core/StaticReset.h"

namespace engine {
std::optional<std::string> LaunchOptions::Sim(std::string_view key) const {
    for (auto it = sim.rbegin(); it != sim.rend(); ++it)
        if (it->first == key) return it->second;
    return std::nullopt;
}


}  // namespace engine
