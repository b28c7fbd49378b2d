/*
 * Flies a pool of coins and counts them home. SpawnIfNeeded sizes the pool, then GetSpawnedPrefabs
 * rebuilds the unit list from it, and Collect launches each unit. Every landing calls
 * OneCurrencyUnitMoved, and the last one ends the flight through AllCurrencyUnitsMoved. The flag
 * _moving covers the whole flight and turns away new requests.
 */
#include "dino_race/CurrencyCollector.h"

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

using engine::Vector2;

float Range::RandomInRange() const {
    return engine::Random::Range(min, max);
}

void CurrencyUnit::SetActivation(bool on) {
    if (rt) rt->gameObject()->SetActive(on);
}

void CurrencyUnit::InitiateMovement() {
    if (!rt || !owner) return;
    CurrencyCollector* c = owner;
    const Vector2 start = c->startingPoint ? c->startingPoint->anchoredPosition() : Vector2{};
    const Vector2 end = c->endingPoint ? c->endingPoint->anchoredPosition() : Vector2{};
    rt->SetAnchoredPosition(start);
    SetActivation(true);
    // The callbacks run later and the unit list may be rebuilt by then, so they capture copies of
    // these values instead of a pointer to this unit.
    engine::RectTransform* r = rt;
    const int i = index;
    const float stay = c->stayTime.RandomInRange();
    const float last = c->endTime.RandomInRange();
    const engine::Ease ease = c->endingEase;
    // The second leg is created only when the first ends. With the default ranges a coin lands
    // after 0.3 + 0.1 + 0.5 = 0.9 s at the earliest and 0.7 + 0.5 + 1 = 2.2 s at the latest.
    engine::UiTweens::AnchorPos(r, point1, c->takeOffTime.RandomInRange())
        .OnComplete([r, end, stay, last, ease, c, i] {
            engine::UiTweens::AnchorPos(r, end, last)
                .SetDelay(stay)
                .SetEase(ease)
                .OnComplete([c, i] { c->OneCurrencyUnitMoved(i); });
        });
}

void CurrencyCollector::Awake() {
    instance = this;
}

void CurrencyCollector::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CurrencyCollector::Start() {
    // Must come before GetSpawnedPrefabs, which lists only coins already in the pool.
    SpawnIfNeeded();
    GetSpawnedPrefabs();
}

void CurrencyCollector::SpawnIfNeeded() {
    if (!poolContainer) return;
    engine::Transform* pool = poolContainer->transform();
    std::vector<engine::GameObject*> live;
    for (int i = 0; i < pool->childCount(); ++i)
        if (!pool->GetChild(i)->gameObject()->IsDestroyRequested())
            live.push_back(pool->GetChild(i)->gameObject());
    // Coins already marked for destruction are not counted. With 20 wanted, 25 live coins lose the
    // first 5 and 12 gain 8; a negative spawnCount counts as 0.
    const int c = static_cast<int>(live.size());
    const int n = std::max(spawnCount, 0);
    for (int i = 0; i < c - n; ++i) Destroy(live[i]);
    if (c < n && currencyPfb)
        for (int i = c; i < n; ++i) currencyPfb(pool);
}

void CurrencyCollector::GetSpawnedPrefabs() {
    _currencyUnits.clear();
    if (!poolContainer) return;
    engine::Transform* pool = poolContainer->transform();
    // Children removed by SpawnIfNeeded go at the end of the frame; they fly no more.
    for (int i = 0; i < pool->childCount(); ++i) {
        engine::GameObject* go = pool->GetChild(i)->gameObject();
        if (go->IsDestroyRequested()) continue;
        CurrencyUnit u;
        u.rt = go->GetComponent<engine::RectTransform>();
        u.owner = this;
        u.SetActivation(false);
        // The two corners mix their limits: by default x lies between -530 and 530 and y between
        // -280 and 450.
        u.point1 = Vector2(engine::Random::Range(minXMaxY.x, maxXMinY.x),
                           engine::Random::Range(maxXMinY.y, minXMaxY.y));
        // Equals the unit's place in the list, which is how OneCurrencyUnitMoved finds the coin to
        // hide.
        u.index = static_cast<int>(_currencyUnits.size());
        _currencyUnits.push_back(u);
    }
}

void CurrencyCollector::Collect(int count) {
    // Resizing the pool under a flight would strand its coins.
    if (_moving) return;
    spawnCount = count;
    SpawnIfNeeded();
    GetSpawnedPrefabs();
    Collect();
}

void CurrencyCollector::Collect() {
    if (_moving) return;
    _movedCurrencyUnits = 0;
    _moving = true;
    // With no coins nothing would ever land, so the flight completes at once; otherwise _moving
    // would stay true and block later calls.
    if (_currencyUnits.empty()) {
        AllCurrencyUnitsMoved();
        return;
    }
    for (CurrencyUnit& u : _currencyUnits) u.InitiateMovement();
}

void CurrencyCollector::OneCurrencyUnitMoved(int index) {
    // Listeners run before the count rises: the first of 20 landings passes 0 and the last passes
    // 19.
    for (auto& fn : onOneCurrencyMoved) fn(_movedCurrencyUnits);
    ++_movedCurrencyUnits;
    if (index >= 0 && index < static_cast<int>(_currencyUnits.size()))
        _currencyUnits[index].SetActivation(false);
    if (_movedCurrencyUnits >= static_cast<int>(_currencyUnits.size())) AllCurrencyUnitsMoved();
}

void CurrencyCollector::AllCurrencyUnitsMoved() {
    // Cleared before the listeners run, so one of them can start another flight.
    _moving = false;
    for (auto& fn : onMovementComplete) fn();
}
