/*
 * Keeps the cash in PlayerPrefs rather than in a member, so the static calls work with or without
 * a live counter, and each write refreshes the counter's text if there is one.
 */
#include "meta/UIUpdate.h"

#include <string>

#include "engine/core/StaticReset.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"

namespace {
engine::StaticReset::Entry g_reset{"UIUpdate", [] { UIUpdate::instance = nullptr; }};
}

int UIUpdate::TotalCoins() {
    return engine::PlayerPrefs::GetInt(kUserCashKey, kDefaultCash);
}

void UIUpdate::SetTotalCoins(int value) {
    engine::PlayerPrefs::SetInt(kUserCashKey, value);
    if (engine::Text* t = GetCoinsText())
        t->text = std::to_string(engine::PlayerPrefs::GetInt(kUserCashKey, 0));
}

void UIUpdate::AddCoins(int value) {
    SetTotalCoins(TotalCoins() + value);
}

engine::Text* UIUpdate::GetCoinsText() {
    return instance ? instance->Text.get() : nullptr;
}

void UIUpdate::OnEnable() {
    instance = this;
    // Writes the balance back unchanged to fill the text; on a first run this also stores the
    // default 100.
    SetTotalCoins(TotalCoins());
}

void UIUpdate::OnDestroy() {
    // A counter enabled later may have taken over `instance`; destroying the older one must not
    // clear it.
    if (instance == this) instance = nullptr;
}
