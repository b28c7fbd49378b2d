/*
 * Reads and writes three saved integers, clamping negatives to 0 both on reading and on writing,
 * so a bad stored value never reaches a caller.
 */
#include "dino_race/DinoProgress.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

int DinoProgress::Gold() {
    return std::max(0, PlayerPrefs::GetInt(kGoldKey, 0));
}

void DinoProgress::AddGold(int amount) {
    // Summed in 64 bits so the addition can't overflow before the clamp: 1,999,999,990 plus 50
    // stops at 2,000,000,000.
    const long long sum = static_cast<long long>(Gold()) + amount;
    PlayerPrefs::SetInt(kGoldKey, static_cast<int>(std::clamp<long long>(sum, 0, 2000000000)));
}

int DinoProgress::LevelIndexer() {
    return std::max(0, PlayerPrefs::GetInt(kLevelKey, 0));
}
void DinoProgress::SetLevelIndexer(int value) {
    PlayerPrefs::SetInt(kLevelKey, std::max(0, value));
}
int DinoProgress::TutNode() {
    return std::max(0, PlayerPrefs::GetInt(kTutorialKey, 0));
}
void DinoProgress::SetTutNode(int value) {
    PlayerPrefs::SetInt(kTutorialKey, std::max(0, value));
}
