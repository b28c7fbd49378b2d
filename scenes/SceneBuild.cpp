/*
 * Keeps the state of one scene build and lets its extensions run a single time, with or without a
 * record from the builder. Both public calls end in Run, which publishes the record's type and
 * address, runs the extensions and withdraws the record.
 */
#include "scenes/SceneBuild.h"

#include "engine/core/GameObject.h"
#include "scenes/SceneExtensions.h"

SceneBuild::SceneBuild(engine::Scene& scene, SceneId id, const engine::LaunchOptions& launch)
    : scene_(scene), id_(id), launch_(launch) {}

engine::GameObject* SceneBuild::Create(std::string name, engine::Transform* parent) const {
    return engine::GameObject::CreateIn(scene_, std::move(name), parent);
}

void SceneBuild::RunExtensions() {
    Run(typeid(void), nullptr);
}

void SceneBuild::Run(std::type_index type, void* handover) {
    if (extensionsRan_) return;
    // Set before the extensions run, so one that calls RunExtensions itself returns at once
    // instead of recursing.
    extensionsRan_ = true;
    handoverType_ = type;
    handover_ = handover;
    SceneExtensions::Run(*this);
    // The hand-over is the builder's local record: nothing may reach it after this call.
    handoverType_ = typeid(void);
    handover_ = nullptr;
}
