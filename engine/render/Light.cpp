/*
 * Keeps enabled lights in the order they were enabled, so disabling the newest returns the sun to
 * the one before.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Light*> g_lights;
}

Light* Light::sun() {
    return g_lights.empty() ? nullptr : g_lights.back();
}

void Light::OnEnable() {
    g_lights.push_back(this);
}

void Light::OnDisable() {
    std::erase(g_lights, this);
}

}  // namespace engine
