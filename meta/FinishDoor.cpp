/*
 * Keeps the door's animator disabled until the first walker enters the trigger, then enables it
 * and reports the completed visit to idleManager.
 */
#include "meta/FinishDoor.h"

#include "engine/anim/Animator.h"
#include "meta/Stall.h"
#include "meta/idleManager.h"

void FinishDoor::Start() {
    if (_door) _door->SetEnabled(false);
}

void FinishDoor::OnTriggerEnter(engine::Collider* other) {
    if (done_ || !Stall::WalkerOf(other)) return;
    done_ = true;
    if (_door) _door->SetEnabled(true);
    if (idleManager::Instance) idleManager::Instance->PlayerCompleteMeta(true);
}
