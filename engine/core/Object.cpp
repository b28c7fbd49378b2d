/*
 * Gives each object an id unique in the process and a life cell that Ref shares. Destruction nulls
 * the cell's content, and the static calls ignore null and leave the rest to the Engine.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {}

Object::~Object() { MarkDead(); }

const std::shared_ptr<Object*>& Object::LifeCell() {
    // Made on first request, so an object that no Ref points at allocates no cell.
    if (!life_) life_ = std::make_shared<Object*>(this);
    return life_;
}

void Object::MarkDead() {
    if (life_) *life_ = nullptr;
}

void Object::Destroy(Object* obj, float delaySeconds) {
    if (!obj) return;
    Engine::Require().ScheduleDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    Engine::Require().DestroyNow(obj);
}

void Object::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    Engine::Require().MoveToPersistent(obj);
}

}  // namespace engine
