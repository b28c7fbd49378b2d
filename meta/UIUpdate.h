#pragma once
// The town's cash counter and the static access to the stored cash ("UserCash", read here with
// default 100). `instance` is the counter enabled last; without one the balance is still kept.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class UIUpdate : public engine::MonoBehaviour {
public:
    static inline UIUpdate* instance = nullptr;
    engine::Ref<engine::Text> Text;

    // Reading gives "UserCash" (default 100). Writing stores the value, reads it back
    // (default 0) and shows it in the live counter.
    static int TotalCoins();
    static void SetTotalCoins(int value);
    // TotalCoins += value; a negative value spends.
    static void AddCoins(int value);
    // The live counter's text, or null.
    static engine::Text* GetCoinsText();

    void OnEnable() override;
    void OnDestroy() override;

    static constexpr const char* kUserCashKey = "UserCash";
    static constexpr int kDefaultCash = 100;
};
