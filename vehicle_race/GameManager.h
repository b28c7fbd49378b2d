#pragma once
// The race controller: every racer, the finish position and the tutorial flag; starts the
// race and keeps the finishing order with times.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class VehicleMainController;

class GameManager : public engine::MonoBehaviour {
public:
    static inline GameManager* instance = nullptr;

    std::vector<VehicleMainController*> vehicleMainControllers;  // the player included
    engine::Vector3 finishPos{};
    bool tutorial = false;

    struct Finisher {
        VehicleMainController* racer = nullptr;
        int position = 0;
        float raceSeconds = 0.f;  // from StartRace to leaving the finish line (scaled time)
    };
    std::vector<Finisher> finishers;  // in finishing order, every exit of the line
    bool raceStarted() const { return raceStarted_; }
    float raceStartTime() const { return startTime_; }

    void StartRace();
    void ShowBanner();
    // Called by the finish line each time a racer leaves it.
    void RacerFinished(VehicleMainController* racer, int position);
    // The first recorded finish of that racer, or null.
    const Finisher* FinishOf(const VehicleMainController* racer) const;

    void Awake() override;
    void OnDestroy() override;

private:
    bool raceStarted_ = false;
    float startTime_ = 0.f;
};
