/*
 * Holds one process-wide flag that starts true and that a StaticReset entry sets back to true.
 */
#include "vehicle_race/RaceVisuals.h"

#include "engine/core/StaticReset.h"

namespace {
bool g_wanted = true;
engine::StaticReset::Entry g_reset{"RaceVisuals", [] { g_wanted = true; }};
}  // namespace

bool RaceVisuals::Wanted() {
    return g_wanted;
}

void RaceVisuals::SetWanted(bool wanted) {
    g_wanted = wanted;
}
