#pragma once
// Town tests: a fresh engine with physics, tweens and the event system, the preference store
// in a temporary file (so a test can restart it), and builders that make the town's objects
// the way its scene does. One fixed step per frame (frames of 0.02 s) keeps the step counts
// of the stalls exact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "tests/support/TestEngine.h"

namespace engine {
class Animator;
class EventSystem;
class Joystick;
class Text;
}  // namespace engine
class Meta_PlayerController;
class UnlockStall;
class RewardBtn;
class idleManager;
class UIUpdate;

namespace metatest {

class MetaTest : public testing::Test {
protected:
    MetaTest();
    ~MetaTest() override;

    // Fixed steps of 0.02 s, one per frame.
    void Steps(int n);
    void Seconds(double s) { Steps(static_cast<int>(s / 0.02 + 0.5)); }
    // A new process on the same preference file: engine and store closed and opened again.
    void Relaunch();

    // The walker with capsule, kinematic body, animator ("Forward") and controller.
    Meta_PlayerController* Walker(engine::Vector3 at, engine::Joystick* stick = nullptr);
    // A cash stall: trigger pad under a parent named `key`, with its button (animator), cash
    // animation and the building to unlock (hidden).
    UnlockStall* Stall(const std::string& key, int price, engine::Vector3 at);
    // The cash counter with its text.
    UIUpdate* Counter();
    // The scene controller over `first` with the guide line, gate, room, exit button, fade
    // and boost indicator; created inactive-free, bound to the first stall's unlock.
    idleManager* Manager(UnlockStall* first);
    // A trigger pad object of 2 x 2 x 2 at `at`.
    engine::GameObject* PadObject(const std::string& name, engine::Vector3 at,
                                  engine::Transform* parent = nullptr);

    // Brings the simulated ad networks up (short loads and shows); false if no rewarded ad
    // became ready. Without it every rewarded request is answered "not rewarded" (no facade).
    bool EnableAds();
    void WaitForAdToClose(double maxSeconds = 10);
    static engine::Animator* AnimatorOf(engine::GameObject* go);

    // Event names the town reported, in order.
    std::vector<std::string> events;
    size_t EventCount(const std::string& name) const;

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::TestEngine> te;
    engine::EventSystem* es = nullptr;

private:
    void Start();
};

}  // namespace metatest
