/*
 * Scans the speed table from the front, so broad behaviour sets placed early hide later ones.
 */
#include "dino_race/DinoStats.h"

DinoControllerStats DinoStats::ControllerStatsForBehaviours(Behaviours detected) const {
    for (const BehaviourBasedStats& entry : behaviourBasedControllerStats)
        if (ContainsAll(entry.behaviour, detected)) return entry.dinoControllerStats;
    return {};
}
