#pragma once
// The coin flight of the win panel: a pool of coin images (children of poolContainer) that
// start at one point, pass a random waypoint each and end at the gold counter. Screen units.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Prefab;
class RectTransform;
}  // namespace engine

struct Range {
    float min = 0.f, max = 0.f;
    float RandomInRange() const;
};

struct CurrencyUnit {
    engine::RectTransform* rt = nullptr;
    engine::Vector2 point1{};  // its waypoint
    int index = 0;
    class CurrencyCollector* owner = nullptr;

    void SetActivation(bool on);
    // Places the coin at the start, shows it and flies it: start -> waypoint -> end.
    void InitiateMovement();
};

class CurrencyCollector : public engine::MonoBehaviour {
public:
    static inline CurrencyCollector* instance = nullptr;

    engine::RectTransform* startingPoint = nullptr;
    engine::RectTransform* endingPoint = nullptr;
    // Builds one coin under the given parent (the interface supplies its coin image).
    std::function<engine::GameObject*(engine::Transform* parent)> currencyPfb;
    engine::GameObject* poolContainer = nullptr;
    int spawnCount = 20;
    engine::Vector2 minXMaxY{-530.f, 450.f};
    engine::Vector2 maxXMinY{530.f, -280.f};
    Range takeOffTime{0.3f, 0.7f};
    Range stayTime{0.1f, 0.5f};
    Range endTime{0.5f, 1.f};
    std::vector<std::function<void(int)>> onOneCurrencyMoved;  // with the count before it
    std::vector<std::function<void()>> onMovementComplete;
    engine::Ease endingEase = engine::Ease::InQuad;

    void Collect(int count);
    void Collect();
    void OneCurrencyUnitMoved(int index);
    void AllCurrencyUnitsMoved();
    bool moving() const { return _moving; }
    int movedCurrencyUnits() const { return _movedCurrencyUnits; }
    const std::vector<CurrencyUnit>& currencyUnits() const { return _currencyUnits; }

    void SpawnIfNeeded();
    void GetSpawnedPrefabs();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<CurrencyUnit> _currencyUnits;
    int _movedCurrencyUnits = 0;
    bool _moving = false;
};
