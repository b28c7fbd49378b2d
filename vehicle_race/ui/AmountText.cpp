/*
 * Divides by 1000 without rounding up, so 1999 stays "1999" and 2999 becomes "2K".
 */
#include "vehicle_race/ui/AmountText.h"

std::string AmountText(int amount) {
    if (amount >= 2000) return std::to_string(amount / 1000) + "K";
    return std::to_string(amount);
}
