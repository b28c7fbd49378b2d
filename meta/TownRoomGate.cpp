/*
 * Polls the room every Update and switches the fence only when its state differs.
 */
#include "meta/TownRoomGate.h"

#include "engine/core/GameObject.h"

void TownRoomGate::Update() {
    if (!room || !fence) return;
    const bool closed = !room->activeInHierarchy();
    if (fence->activeSelf() != closed) fence->SetActive(closed);
}
