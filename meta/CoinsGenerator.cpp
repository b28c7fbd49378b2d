/*
 * Keeps a first-in, first-out pool of coin objects and launches one per GenerateCoins call. A
 * launch takes the front coin, switches it on, points it at the end position and starts its
 * flight; the coin itself calls ReturnToPool when it is done.
 */
#include "meta/CoinsGenerator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "meta/MoveCoins.h"

void CoinsGenerator::Start() {
    Invoke("InstentiateCoins", kWarmUpDelay, [this] { InstentiateCoins(); });
}

void CoinsGenerator::InstentiateCoins() {
    // All coins are held before the first goes back: returning each at once would hand the same
    // one out again, so a count of 5 on an empty pool would create 1 coin, not 5.
    std::vector<MoveCoins*> taken;
    for (int i = 0; i < totalNumOfCoins; ++i)
        if (MoveCoins* c = TakeFromPool()) taken.push_back(c);
    for (MoveCoins* c : taken) ReturnToPool(c);
}

MoveCoins* CoinsGenerator::NewCoin() {
    engine::GameObject* go = coin1 ? engine::Instantiate(*coin1, transform())
                                   : engine::GameObject::Create("Coin", transform());
    auto* coin = go->GetComponent<MoveCoins>();
    if (!coin) coin = go->AddComponent<MoveCoins>();
    ++created_;
    return coin;
}

MoveCoins* CoinsGenerator::TakeFromPool() {
    // Coins destroyed with their objects leave empty references behind.
    std::erase_if(Pollinglist, [](const engine::Ref<MoveCoins>& c) { return !c; });
    if (Pollinglist.empty()) Pollinglist.emplace_back(NewCoin());
    MoveCoins* coin = Pollinglist.front().get();
    Pollinglist.erase(Pollinglist.begin());
    return coin;
}

void CoinsGenerator::ReturnToPool(MoveCoins* coin, bool hide) {
    if (!coin) return;
    // A coin already in the pool is left alone; listed twice, it could be launched again in
    // mid-flight.
    for (const auto& c : Pollinglist)
        if (c == coin) return;
    if (hide) coin->gameObject()->SetActive(false);
    Pollinglist.emplace_back(coin);
}

void CoinsGenerator::GenerateCoins() {
    MoveCoins* coin = TakeFromPool();
    coin->gameObject()->SetActive(true);
    coin->target = endingPosition.get();
    coin->generator = this;
    coin->Move(transform()->position());
}
