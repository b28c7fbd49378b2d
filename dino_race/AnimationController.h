#pragma once
// The animation state, growth and eyes of one form (on the form's object). The animation is
// the animator's "State" integer (a DinoAnimType); growth scales the form between the
// species' young and adult scale, sets the body's young shape (blend shape 0) and moves the
// eyes between their young and old reference points.
#include <vector>

#include "dino_race/DinoEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class BlendShapes;
class Transform;
}  // namespace engine

class AnimationController : public engine::MonoBehaviour {
public:
    static inline int State = 0;  // parameter ids of "State" and "Reset", computed once
    static inline int Reset = 0;

    engine::Animator* anim = nullptr;
    DinoEyeballType defaultEyeballShape = DinoEyeballType::Simple;
    engine::Vector2 babyToAdultScale{1.f, 1.f};
    engine::BlendShapes* dinoRenderer = nullptr;  // blend shape 0: the young shape
    engine::BlendShapes* eyeLeft = nullptr;
    engine::BlendShapes* eyeRight = nullptr;
    float eyeShapeChangingSpeed = 10.f;
    engine::Transform* youngDinoLeftEye = nullptr;
    engine::Transform* youngDinoRightEye = nullptr;
    engine::Transform* oldDinoLeftEye = nullptr;
    engine::Transform* oldDinoRightEye = nullptr;
    int age = 0;

    void SwitchDinoAnimation(DinoAnimType type);  // nothing when unchanged
    void SwitchAnimation(int targetState);
    // Growth level 0..maxDinoLevels: x = (10 / m) * min(m, level), growth x * 0.1.
    void SetLevel(int level);
    void SetGrowth(float t);
    void ChangeEyeballShape(DinoEyeballType shape);
    void SwitchEyeShape(int targetShape);
    DinoAnimType currentDinoAnimType() const { return _currentDinoAnimType; }

    void Awake() override;
    void Start() override;

private:
    DinoAnimType _currentDinoAnimType = DinoAnimType::Idle;
    std::vector<float> _eyeBlendShapesTargets;
    int _blendShapesCount = 0;
};
