/*
 * Keeps one shared Environment, handed out by reference, and registers a StaticReset entry that
 * restores its defaults.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/StaticReset.h"

namespace engine {
namespace {
Environment g_env;
StaticReset::Entry g_reset{"RenderSettings", [] { RenderSettings::Reset(); }};
}  // namespace

Environment& RenderSettings::environment() {
    return g_env;
}

void RenderSettings::Reset() {
    g_env = Environment{};
}

}  // namespace engine
