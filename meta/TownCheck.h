#pragma once
// The town checker: what a designer's layout must give the walker. From the walker's start,
// with the fence of the other room closed, every pad of the first room must be reachable, and
// with it open, every pad of the other room and the finish door; no two pads may overlap (the
// walker would stand in both), and no pad may lie under a building or an item. Obstacles are the
// buildings and items at their full size (a stall's building blocks once bought), widened by
// the walker's radius; the hedge is the town's bounds. Keys shared by several stalls or pads
// are allowed and listed (SharedKeys), so the designer sees the sharing.
#include <string>

#include "meta/TownTable.h"

namespace engine {
class DataErrors;
}

// Adds every problem of `t`'s layout to `errors` as an error of `file` with the pointer of the
// pad or door concerned.
void CheckTownLayout(const TownTable& t, const std::string& file, engine::DataErrors& errors);
