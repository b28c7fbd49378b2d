/*
 * Applies state, growth and eye shapes directly to the form's components, with no per-frame
 * update. SetLevel turns a level into a growth value and SetGrowth spreads that over scale, eyes
 * and body shape. Eye shapes go through a list of target weights: SwitchEyeShape edits the list
 * and ChangeEyeballShape writes it to both eyes. Awake must size that list first, from the left
 * eye.
 */
#include "dino_race/AnimationController.h"

#include <algorithm>

#include "dino_race/DataManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using engine::Vector3;

void AnimationController::Awake() {
    _currentDinoAnimType = DinoAnimType::Idle;
    _blendShapesCount = eyeLeft ? eyeLeft->blendShapeCount() : 0;
    _eyeBlendShapesTargets.assign(static_cast<size_t>(_blendShapesCount), 0.f);
    // 0 stands for not yet computed; the ids are static, so later forms reuse them.
    if (State == 0) {
        State = engine::Animator::StringToHash("State");
        Reset = engine::Animator::StringToHash("Reset");
    }
}

void AnimationController::Start() {
    anim = GetComponent<engine::Animator>();
    ChangeEyeballShape(defaultEyeballShape);
}

void AnimationController::SwitchDinoAnimation(DinoAnimType type) {
    // Awake records Idle, so a first request for Idle sends nothing to the animator.
    if (type == _currentDinoAnimType) return;
    _currentDinoAnimType = type;
    SwitchAnimation(static_cast<int>(type));
}

void AnimationController::SwitchAnimation(int targetState) {
    // Activation may switch before the form's first Start.
    if (!anim) anim = GetComponent<engine::Animator>();
    if (anim) anim->SetInteger(State, targetState);
}

void AnimationController::SetLevel(int level) {
    const int m = DataManager::instance ? DataManager::instance->maxDinoLevels : 10;
    // Guards the integer division below against a zero maximum.
    if (m <= 0) return;
    // With a maximum of 5, level 3 gives 2 * 3 = 6, so age 6 and growth 0.6; level 7 is capped at
    // 5 and gives 10, full growth.
    const float x = static_cast<float>((10 / m) * std::min(m, level));
    age = static_cast<int>(x);
    SetGrowth(x * 0.1f);
}

void AnimationController::SetGrowth(float t) {
    const float a = std::clamp(t, 0.f, 1.f);
    // With a scale range of 0.5 to 1.5, growth 0.3 gives 0.5 + 0.3 * 1 = 0.8 on all three axes.
    const float s = babyToAdultScale.x + a * (babyToAdultScale.y - babyToAdultScale.x);
    transform()->SetLocalScale(Vector3(s, s, s));
    auto place = [&](engine::BlendShapes* eye, engine::Transform* young, engine::Transform* old) {
        if (!eye || !young || !old) return;
        // Local values are copied from the reference points to the eye, so they must share the
        // same parent space.
        engine::Transform* et = eye->transform();
        et->SetLocalPosition(Vector3::Lerp(young->localPosition(), old->localPosition(), a));
        et->SetLocalScale(Vector3::Lerp(young->localScale(), old->localScale(), a));
        et->SetLocalRotation(
            engine::Quaternion::Lerp(young->localRotation(), old->localRotation(), t));
    };
    place(eyeLeft, youngDinoLeftEye, oldDinoLeftEye);
    place(eyeRight, youngDinoRightEye, oldDinoRightEye);
    // The young shape fades as growth rises: growth 0 gives weight 100, growth 0.3 gives 70.
    if (dinoRenderer && dinoRenderer->blendShapeCount() > 0)
        dinoRenderer->SetBlendShapeWeight(0, (1.f - t) * 100.f);
}

void AnimationController::ChangeEyeballShape(DinoEyeballType) {
    for (int i = 0; i < _blendShapesCount; ++i) {
        if (eyeLeft) eyeLeft->SetBlendShapeWeight(i, _eyeBlendShapesTargets[i]);
        // The loop count comes from the left eye, so a right eye with fewer shapes needs its own
        // bound.
        if (eyeRight && i < eyeRight->blendShapeCount())
            eyeRight->SetBlendShapeWeight(i, _eyeBlendShapesTargets[i]);
    }
}

void AnimationController::SwitchEyeShape(int targetShape) {
    // The left eye's current weights decide which targets are cleared, for both eyes.
    for (int i = 0; i < _blendShapesCount; ++i)
        if (eyeLeft && eyeLeft->GetBlendShapeWeight(i) > 0.f) _eyeBlendShapesTargets[i] = 0.f;
    // Shape 0 gets no weight of its own: asking for it only clears the shapes now showing.
    if (targetShape != 0 && targetShape < _blendShapesCount)
        _eyeBlendShapesTargets[targetShape] = 100.f;
}
