#pragma once
// The race's view of its interface (the race screens implement it and publish themselves in
// `current` when their scene starts, before the course is built). The race calls it only
// through this seam, so it builds and runs without an interface.
class ShapeButtonBase;

class RaceInterface {
public:
    virtual ~RaceInterface() = default;
    static inline RaceInterface* current = nullptr;

    // Races won + 1, shown as "LEVEL n".
    virtual void SetLevel(int levelNumber) = 0;
    // A form button the level shows, in level order (the interface's list of active buttons).
    virtual void AddVehicleButton(ShapeButtonBase* button) = 0;
    // The result flow, 2 s after the win, with the player's position (0 = first).
    virtual void OpenGameFinishPanel(int position) = 0;
};
