/*
 * Caches the "Dev" child on first success and retries after a miss, but reads "endPoint" anew each
 * call, so its position stays current.
 */
#include "dino_race/PlatformHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

engine::Vector3 PlatformHandler::EndingPos() {
    if (!_devGmObj) {
        engine::Transform* dev = transform()->Find("Dev");
        _devGmObj = dev ? dev->gameObject() : nullptr;
    }
    if (!_devGmObj) return engine::Vector3::zero();
    engine::Transform* end = _devGmObj->transform()->Find("endPoint");
    return end ? end->position() : engine::Vector3::zero();
}
