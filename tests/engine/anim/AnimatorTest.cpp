/*
 * Checks the animator as a store that game code writes to and reads back: typed parameters,
 * triggers, the name of the current state and blend shape weights. Parameters can be reached by
 * name or by hashed id, and the first write or an authored definition fixes their type. The tests
 * write through one route and read through another, and capture the log where a wrong call must
 * warn and leave the values alone. The last test builds the same components from JSON, once from a
 * good prefab and once from a bad one whose errors are compared line by line.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimPrefabLoaders.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/data/Prefab.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
class AnimatorTest : public ::testing::Test {
protected:
    // Declared before the animator because members are initialised in this order: the engine has
    // to exist before an object is created in it.
    testsupport::TestEngine te;
    Animator* anim = GameObject::Create("Walker")->AddComponent<Animator>();
};
}  // namespace

TEST_F(AnimatorTest, ParametersReadBackByNameAndId) {
    // The id depends on the text alone, so callers may compute it once and keep it.
    const int state = Animator::StringToHash("State");
    EXPECT_EQ(state, Animator::StringToHash("State"));
    EXPECT_NE(state, Animator::StringToHash("Reset"));

    anim->SetFloat("Forward", 0.17f);
    anim->SetBool("isCarMoving", true);
    anim->SetInteger(state, 15);
    anim->SetFloat("CurrentVehicle", 3.f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 0.17f);
    EXPECT_TRUE(anim->GetBool("isCarMoving"));
    EXPECT_EQ(anim->GetInteger("State"), 15);  // set by id, read by name
    EXPECT_EQ(anim->GetInteger(state), 15);
    EXPECT_FLOAT_EQ(anim->GetFloat(Animator::StringToHash("CurrentVehicle")), 3.f);
    anim->SetBool("isCarMoving", false);
    EXPECT_FALSE(anim->GetBool("isCarMoving"));

    // Unknown parameters read as defaults.
    EXPECT_EQ(anim->GetFloat("Nope"), 0.f);
    EXPECT_FALSE(anim->GetBool("Nope"));
    EXPECT_EQ(anim->GetInteger("Nope"), 0);
    EXPECT_FALSE(anim->HasParameter("Nope"));
    EXPECT_EQ(anim->GetParameterType("State"), Animator::ParameterType::Int);
    // Four names were written: Forward, isCarMoving, State and CurrentVehicle. The reads of Nope
    // above must not have added a fifth.
    EXPECT_EQ(anim->parameterCount(), 4);
}

TEST_F(AnimatorTest, WrongTypeIsAWarningAndChangesNothing) {
    // This first write makes Forward a Float. The later calls of other types are refused with a
    // warning and not converted.
    anim->SetFloat("Forward", 1.f);
    LogCapture capture;
    anim->SetBool("Forward", true);
    anim->SetTrigger("Forward");
    EXPECT_EQ(
        capture.Texts(LogLevel::Warning),
        (std::vector<std::string>{"Animator: parameter 'Forward' is a Float, not a Bool",
                                  "Animator: parameter 'Forward' is a Float, not a Trigger"}));
    EXPECT_EQ(anim->GetFloat("Forward"), 1.f);
    // A read with the wrong type gives the default, not a conversion: the stored 1 does not read
    // as true.
    EXPECT_FALSE(anim->GetBool("Forward"));
    EXPECT_EQ(anim->TriggerCount("Forward"), 0);
}

TEST_F(AnimatorTest, TriggersStaySetUntilResetAndCountEveryCall) {
    // The revision lets an observer notice a change without comparing values. The test asks only
    // that it grows, not by how much.
    const uint64_t r0 = anim->revision();
    anim->SetTrigger("Down");
    EXPECT_GT(anim->revision(), r0);
    anim->SetTrigger("Down");
    EXPECT_TRUE(anim->GetTrigger("Down"));
    // The flag and the count are separate. Two calls leave one flag set but count as two, and
    // ResetTrigger clears the flag while the count stays at 2.
    EXPECT_EQ(anim->TriggerCount("Down"), 2);
    anim->ResetTrigger("Down");
    EXPECT_FALSE(anim->GetTrigger("Down"));
    EXPECT_EQ(anim->TriggerCount("Down"), 2);

    anim->SetTrigger(Animator::StringToHash("Climb"));
    // Consuming returns the flag and clears it in one step, so the second call gets false.
    EXPECT_TRUE(anim->ConsumeTrigger("Climb"));
    EXPECT_FALSE(anim->ConsumeTrigger("Climb"));
    EXPECT_FALSE(anim->GetTrigger("Climb"));
    EXPECT_EQ(anim->TriggerCount("Up"), 0);

    te.Frames(5);  // frames alone do not consume triggers
    anim->SetTrigger("Up");
    te.Frames(5);
    EXPECT_TRUE(anim->GetTrigger("Up"));
}

TEST_F(AnimatorTest, PlaySpeedAndEnabling) {
    EXPECT_EQ(anim->currentState(), "");
    anim->Play("Idle");
    // Replaces Idle at once as the current state. The play count still includes both calls, so it
    // shows plays that the state name no longer does.
    anim->Play("Open");
    EXPECT_EQ(anim->currentState(), "Open");
    EXPECT_EQ(anim->playCount(), 2);
    anim->speed = 0.5f;
    anim->SetEnabled(false);  // a door's animator waits disabled; parameters still work
    anim->SetBool("isOpen", true);
    EXPECT_TRUE(anim->GetBool("isOpen"));
    EXPECT_FALSE(anim->enabled());
}

TEST_F(AnimatorTest, BlendShapeWeights) {
    auto* eyes = anim->gameObject()->AddComponent<BlendShapes>();
    // Seven shapes have the indices 0 to 6. Index 7 is therefore the first one refused: the write
    // logs a message and the read returns 0.
    eyes->SetBlendShapeCount(7);
    EXPECT_EQ(eyes->blendShapeCount(), 7);
    eyes->SetBlendShapeWeight(4, 100.f);
    EXPECT_EQ(eyes->GetBlendShapeWeight(4), 100.f);
    EXPECT_EQ(eyes->GetBlendShapeWeight(0), 0.f);
    LogCapture capture;
    eyes->SetBlendShapeWeight(7, 50.f);
    EXPECT_TRUE(capture.Contains("BlendShapes: index 7 is out of range (7 shapes)"));
    EXPECT_EQ(eyes->GetBlendShapeWeight(7), 0.f);
    // Shrinking drops the weights past the new end, among them the 100 at index 4, and keeps the
    // first two, which were never set.
    eyes->SetBlendShapeCount(2);
    EXPECT_EQ(eyes->weights(), (std::vector<float>{0.f, 0.f}));
}

TEST_F(AnimatorTest, PrefabLoadersReadAuthoredControllers) {
    // Has to come before the parsing, which needs loaders for the Animator and BlendShapes
    // component types.
    RegisterAnimPrefabLoaders();
    DataErrors errors;
    // A parameter type may be given by name or by number: 2 is read as Bool here, and its default
    // of 1 as true. Two weights for three shapes are allowed, and the missing last one becomes 0.
    auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({"name": "Dino", "components": [
        {"type": "Animator", "speed": 1.5, "state": "Idle",
         "parameters": [{"name": "State", "type": "Int", "default": 3},
                        {"name": "Reset", "type": "Trigger"},
                        {"name": "Forward", "type": "Float", "default": 0.25},
                        {"name": "isFlying", "type": 2, "default": 1}]},
        {"type": "BlendShapes", "count": 3, "weights": [100, 20]}]})"),
                                   "data/dino.json", errors);
    ASSERT_TRUE(prefab) << errors.Format();
    GameObject* go = Instantiate(*prefab);
    auto* a = go->GetComponent<Animator>();
    auto* b = go->GetComponent<BlendShapes>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->speed, 1.5f);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(a->GetInteger("State"), 3);
    EXPECT_EQ(a->GetParameterType("Reset"), Animator::ParameterType::Trigger);
    EXPECT_FALSE(a->GetTrigger("Reset"));
    EXPECT_EQ(a->GetFloat("Forward"), 0.25f);
    EXPECT_TRUE(a->GetBool("isFlying"));
    EXPECT_EQ(b->weights(), (std::vector<float>{100.f, 20.f, 0.f}));

    // The list accumulates, so it is emptied to leave just the errors of the next prefab.
    errors.Clear();
    // Reading goes on after an error, so one pass reports three problems in two components. The
    // prefab is still refused as a whole and the result is null.
    EXPECT_EQ(Prefab::FromJson(nlohmann::json::parse(R"({"components": [
        {"type": "Animator", "parameters": [{"name": "State", "type": "Integer"}, {"type": "Bool"}]},
        {"type": "BlendShapes", "count": 1, "weights": [1, 2]}]})"),
                               "data/bad.json", errors),
              nullptr);
    EXPECT_EQ(errors.Lines(),
              (std::vector<std::string>{
                  "data/bad.json: /components/0/parameters/0/type: unknown "
                  "AnimatorParameterType name \"Integer\"",
                  "data/bad.json: /components/0/parameters/1: missing required field \"name\"",
                  "data/bad.json: /components/1/weights: more weights (2) than blend shapes (1)",
              }));
}
