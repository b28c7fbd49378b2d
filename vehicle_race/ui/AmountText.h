#pragma once
// How the race interface writes amounts of cash: 2000 or more as whole thousands (rounded down)
// followed by "K", anything smaller as the plain integer.
#include <string>

std::string AmountText(int amount);
