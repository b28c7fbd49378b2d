#pragma once
// A pooled coin fountain: coins copied from `coin1` fly to `endingPosition` and pay 20 each.
// The pool is filled with `totalNumOfCoins` coins 1 s after start and grows when it runs dry.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Prefab;
class Transform;
}  // namespace engine
class MoveCoins;

class CoinsGenerator : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Transform> endingPosition;
    // The coin's template; a copy without a MoveCoins of its own gets a default one.
    std::shared_ptr<const engine::Prefab> coin1;
    int totalNumOfCoins = 0;
    std::vector<engine::Ref<MoveCoins>> Pollinglist;

    // Launches one coin from the generator's position.
    void GenerateCoins();

    // The pool: take the first idle coin (a new copy when empty) / put one back (hidden).
    MoveCoins* TakeFromPool();
    // `hide` false when the coin is being switched off already.
    void ReturnToPool(MoveCoins* coin, bool hide = true);
    int created() const { return created_; }

    void Start() override;

    static constexpr float kWarmUpDelay = 1.f;

private:
    void InstentiateCoins();
    MoveCoins* NewCoin();
    int created_ = 0;
};
