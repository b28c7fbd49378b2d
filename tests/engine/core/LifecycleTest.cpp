// The order of engine callbacks is behaviour the game depends on; each case records a trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Shared by the tracers of all tests in this file and not reset by the engine, so a test clears it
// before the part it wants to compare.
std::vector<std::string> g_trace;

// Writes one entry, "id.Callback", for each engine callback it gets. The id keeps several tracers
// apart in one trace.
class Tracer : public Behaviour {
public:
    // Fixed steps are traced only on request, since how many fall into a frame depends on its
    // length and would disturb traces about something else.
    explicit Tracer(std::string id, bool fixed = false) : id_(std::move(id)), fixed_(fixed) {}
    void Awake() override { g_trace.push_back(id_ + ".Awake"); }
    void OnEnable() override { g_trace.push_back(id_ + ".OnEnable"); }
    void Start() override { g_trace.push_back(id_ + ".Start"); }
    void FixedUpdate() override {
        if (fixed_) g_trace.push_back(id_ + ".FixedUpdate");
    }
    void Update() override { g_trace.push_back(id_ + ".Update"); }
    void LateUpdate() override { g_trace.push_back(id_ + ".LateUpdate"); }
    void OnDisable() override { g_trace.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(id_ + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_trace.push_back(id_ + (p ? ".Pause" : ".Resume")); }

private:
    std::string id_;
    bool fixed_;
};

// A tracer that does something to others in its Update, after tracing it.
class Actor : public Tracer {
public:
    Actor(std::string id, std::function<void()> act) : Tracer(std::move(id)), act_(std::move(act)) {}
    void Update() override {
        Tracer::Update();
        // Calling an empty std::function throws, so an actor without an action only traces.
        if (act_) act_();
    }

private:
    std::function<void()> act_;
};

// Reads a sibling's field in Awake: scene builders wire references before Awake runs.
class Reader : public Behaviour {
public:
    int* source = nullptr;
    // Tells the failures apart: -1 means Awake never ran, -2 that it ran before source was set.
    int seen = -1;
    void Awake() override { seen = source ? *source : -2; }
};

// One scenario: script drives a fresh engine, and expected is the whole trace it must leave, in
// order, with nothing extra allowed.
struct LifecycleCase {
    const char* name;
    std::function<void(testsupport::TestEngine&)> script;
    std::vector<std::string> expected;
};

// GoogleTest finds this by name and prints the case's name instead of the bytes of the struct.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleOrder : public testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, MatchesTheEngineOrder) {
    testsupport::TestEngine t;
    // Cleared after the engine is up. The comparison below comes before the engine is torn down,
    // so callbacks from the teardown are not part of the expected traces.
    g_trace.clear();
    GetParam().script(t);
    EXPECT_EQ(g_trace, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Traces, LifecycleOrder,
    testing::Values(
        LifecycleCase{"CreatedActive",
                      [](auto& t) {
                          // Outside a batch, Awake and OnEnable run inside AddComponent. Start
                          // waits for the first frame and comes just ahead of that frame's Update.
                          GameObject::Create("a")->AddComponent<Tracer>("a");
                          t.Frames(1);
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
        LifecycleCase{"FixedStepsBeforeUpdate",
                      [](auto& t) {
                          GameObject::Create("a")->AddComponent<Tracer>("a", true);
                          // 0.05 s of game time: two fixed steps of 0.02 s, then Update.
                          t.engine().Frame(0.05);
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.FixedUpdate",
                       "a.Update", "a.LateUpdate"}},
        LifecycleCase{"DisabledComponentIsAwokenButNotEnabled",
                      [](auto& t) {
                          auto* go = GameObject::Create("a");
                          // The batch holds Awake back until the end of this script, so the
                          // component is already disabled when it wakes. Without the batch
                          // AddComponent would have called OnEnable at once.
                          AwakeBatch batch;
                          go->AddComponent<Tracer>("a")->SetEnabled(false);
                      },
                      {"a.Awake"}},
        LifecycleCase{"InactiveObjectDefersAwakeUntilActivated",
                      [](auto& t) {
                          auto* go = GameObject::Create("a");
                          go->SetActive(false);
                          go->AddComponent<Tracer>("a");
                          t.Frames(1);
                          // Marks the end of the frame spent inactive: an entry before "--" would
                          // mean that an inactive object was called.
                          g_trace.push_back("--");
                          go->SetActive(true);
                          t.Frames(1);
                      },
                      {"--", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
        LifecycleCase{"DeactivateParentDisablesChildren",
                      [](auto& t) {
                          auto* parent = GameObject::Create("p");
                          parent->AddComponent<Tracer>("p");
                          GameObject::Create("c", parent->transform())->AddComponent<Tracer>("c");
                          g_trace.clear();
                          // No frame has run yet, so neither tracer has had Start, and the frame
                          // spent inactive does not call it either. Both changes reach the parent
                          // first, then the child, without waiting for a frame.
                          parent->SetActive(false);
                          t.Frames(1);
                          parent->SetActive(true);
                      },
                      {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
        LifecycleCase{"DestroyAtEndOfFrame",
                      [](auto& t) {
                          auto* go = GameObject::Create("a");
                          go->AddComponent<Tracer>("a");
                          t.Frames(1);
                          g_trace.clear();
                          // Destroy only files a request. The object still gets the whole next
                          // frame, Update and LateUpdate, and is torn down at its end, which is
                          // why "requested" comes first in the trace.
                          Object::Destroy(go);
                          g_trace.push_back("requested");
                          t.Frames(1);
                      },
                      {"requested", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}},
        LifecycleCase{"BatchRunsAwakeThenOnEnablePerComponentInOrder",
                      [](auto& t) {
                          AwakeBatch batch;
                          GameObject::Create("a")->AddComponent<Tracer>("a");
                          GameObject::Create("b")->AddComponent<Tracer>("b");
                          // Comes before any Awake, as the batch is still open. When it closes,
                          // each component gets its Awake and OnEnable together before the next
                          // one's turn; the Awakes are not all run first.
                          g_trace.push_back("built");
                      },
                      {"built", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}},
        LifecycleCase{"PauseAndResumeReachEnabledComponents",
                      [](auto& t) {
                          GameObject::Create("a")->AddComponent<Tracer>("a");
                          auto* off = GameObject::Create("b");
                          off->AddComponent<Tracer>("b");
                          // An inactive object is told of neither the pause nor the resume.
                          off->SetActive(false);
                          g_trace.clear();
                          t.engine().SetApplicationPause(true);
                          t.Frames(3);  // the frame loop stops while paused
                          // No frame follows, so the trace ends with the resume and "a" never gets
                          // as far as Start.
                          t.engine().SetApplicationPause(false);
                      },
                      {"a.Pause", "a.Resume"}},
        // Switched on in the middle of a frame's walk: reached this frame when it comes after
        // the component being called, next frame when it comes before; switched off: not
        // reached. Then one switched off and on again within the walk is reached once.
        LifecycleCase{"ChangesDuringTheWalkFollowCreationOrder",
                      [](auto& t) {
                          Tracer* a = GameObject::Create("a")->AddComponent<Tracer>("a");
                          GameObject* c = nullptr;
                          Tracer* d = nullptr;
                          // Picks what b does in its Update: nothing at 0, so that the first frame
                          // only gives everyone Start, and one set of changes each at 1 and 2. The
                          // action reads it by reference, so the script sets it before each frame.
                          int frame = 0;
                          Actor* b = nullptr;
                          // b is captured by reference because it has no value yet when the action
                          // is made; by the time a frame calls the action it is set.
                          b = GameObject::Create("b")->AddComponent<Actor>("b", [&] {
                              if (frame == 1) {
                                  // The walk goes a, b, c, d and now stands at b. a has been
                                  // passed, so it gets no Update in this frame, only LateUpdate. d
                                  // is still ahead and gets both. c goes inactive before its turn
                                  // and gets neither.
                                  a->SetEnabled(true);
                                  d->SetEnabled(true);
                                  c->SetActive(false);
                              } else if (frame == 2) {
                                  // Leaving and rejoining ahead of the walk must not list d twice:
                                  // the trace has one d.Update.
                                  d->SetEnabled(false);
                                  d->SetEnabled(true);
                                  // b switches itself off while its own Update is running. The
                                  // walk has to go on to d all the same, and b gets no LateUpdate.
                                  b->SetEnabled(false);
                              }
                          });
                          c = GameObject::Create("c");
                          c->AddComponent<Tracer>("c");
                          d = GameObject::Create("d")->AddComponent<Tracer>("d");
                          t.Frames(1);
                          // Switched off only after the first frame, so both have had Start and
                          // coming back later adds just OnEnable.
                          a->SetEnabled(false);
                          d->SetEnabled(false);
                          g_trace.clear();
                          frame = 1;
                          t.Frames(1);
                          g_trace.push_back("--");
                          frame = 2;
                          t.Frames(1);
                      },
                      {"b.Update", "a.OnEnable", "d.OnEnable", "c.OnDisable", "d.Update",
                       "a.LateUpdate", "b.LateUpdate", "d.LateUpdate", "--", "a.Update",
                       "b.Update", "d.OnDisable", "d.OnEnable", "b.OnDisable", "d.Update",
                       "a.LateUpdate", "d.LateUpdate"}}),
    [](const auto& info) { return std::string(info.param.name); });

// While paused the systems redraw the frame they stopped on; the frame-time recorder reads that
// as the frame's render time (it counts the rest as update), as it reads a running frame's.
TEST(Lifecycle, APausedFramesRedrawIsItsRenderTime) {
    // Spends at least 3 ms in both the running and the paused drawing callback, so the recorded
    // render time has a known lower bound.
    struct SlowDraw : EngineSystem {
        static void Busy() {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            // Spins on the steady clock, which never runs backwards, so the loop cannot end early.
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        void Render() override { Busy(); }
        void PausedFrame() override { Busy(); }
    };
    testsupport::TestEngine t;
    t.engine().AddSystem(std::make_unique<SlowDraw>());
    t.Frames(1);
    // Only a lower bound is checked; a busy machine may take far longer than 3 ms.
    EXPECT_GE(t.engine().lastRenderSeconds(), 0.003);
    t.engine().SetApplicationPause(true);
    t.Frames(1);
    EXPECT_GE(t.engine().lastRenderSeconds(), 0.003);
    t.engine().SetApplicationPause(false);
}

// A frame walks only the components that have the callback and are started and enabled.
TEST(Lifecycle, FrameListsHoldOnlyComponentsWithTheCallback) {
    // Overrides no callback, so the fifty of them below must not appear in any of the counts.
    struct Inert : Component {};
    testsupport::TestEngine t;
    for (int i = 0; i < 50; ++i) GameObject::Create("inert")->AddComponent<Inert>();
    GameObject* go = GameObject::Create("a");
    Tracer* a = go->AddComponent<Tracer>("a");
    Scene& s = t.engine().activeScene();
    // Reads the lists in the order fixed, update, late; the expected triples below follow it.
    const auto counts = [&] {
        return std::vector<size_t>{s.listedCount(Scene::kFixedList),
                                   s.listedCount(Scene::kUpdateList),
                                   s.listedCount(Scene::kLateList)};
    };
    // The tracer is awake and enabled here, but it joins the lists only when it is started in the
    // first frame.
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0})) << "not started yet";
    t.Frames(1);
    // The tracer counts in the fixed list although its fixed flag is off: what matters is that it
    // has the callback, not what the body does.
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1}));
    // Leaving and rejoining the lists takes effect at once; no frame runs between these checks.
    a->SetEnabled(false);
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0}));
    a->SetEnabled(true);
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1}));
    Object::Destroy(go);
    // Destruction waits for the end of the frame, so a frame has to pass before the lists are
    // empty.
    t.Frames(1);
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0}));
}

TEST(Lifecycle, BuilderWiresReferencesBeforeAwake) {
    testsupport::TestEngine t;
    int value = 42;
    Reader* r = nullptr;
    {
        // Awake runs when this scope closes, after source has been set. Without the batch it would
        // run inside AddComponent and seen would be -2.
        AwakeBatch batch;
        r = GameObject::Create("r")->AddComponent<Reader>();
        r->source = &value;
    }
    EXPECT_EQ(r->seen, 42);
}

TEST(Lifecycle, DontDestroyOnLoadSurvivesSceneChange) {
    testsupport::TestEngine t;
    g_trace.clear();
    SceneManager::Register(0, "first", [](Scene&) {
        auto* keep = GameObject::Create("keep");
        keep->AddComponent<Tracer>("keep");
        // Called from within the builder, before the object has woken; this is what takes it out
        // of the fate of scene 0.
        Object::DontDestroyOnLoad(keep);
        GameObject::Create("local")->AddComponent<Tracer>("local");
    });
    SceneManager::Register(1, "second", [](Scene&) {});
    // SwitchScene builds and activates the scene right here, without a frame.
    t.engine().SwitchScene(0);
    // Gets Start over with for both objects, so the trace below holds only updates and teardown.
    t.Frames(1);
    g_trace.clear();
    // LoadScene only asks for the change. The next frame still updates both objects in full and
    // the switch comes at its end, so local.OnDisable follows the LateUpdates.
    SceneManager::LoadScene(1);
    t.Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_NE(GameObject::Find("keep"), nullptr);
    EXPECT_EQ(GameObject::Find("local"), nullptr);
    // The old scene's object is torn down at the switch; the kept one goes on updating.
    std::vector<std::string> expected{"keep.Update", "local.Update", "keep.LateUpdate",
                                      "local.LateUpdate", "local.OnDisable", "local.OnDestroy"};
    EXPECT_EQ(g_trace, expected);
    g_trace.clear();
    t.Frames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"keep.Update", "keep.LateUpdate"}));
}

// A builder may create in a scene other than the one being built; children stay with their
// parent, and the object is Awake with the build like any other.
TEST(Lifecycle, CreateInPutsTheObjectInTheSceneItNames) {
    testsupport::TestEngine t;
    g_trace.clear();
    LogCapture log;
    SceneManager::Register(0, "built", [&](Scene& s) {
        Scene& kept = Engine::Require().persistentScene();
        GameObject* own = GameObject::CreateIn(s, "own");
        GameObject* overlay = GameObject::CreateIn(kept, "overlay");
        overlay->AddComponent<Tracer>("overlay");
        // The builder asks for s, but the parent lives in the kept scene. The parent wins, and the
        // mismatch is logged with both scene names.
        GameObject* child = GameObject::CreateIn(s, "child", overlay->transform());
        EXPECT_EQ(own->scene(), &s);
        EXPECT_EQ(overlay->scene(), &kept);
        EXPECT_EQ(child->scene(), &kept) << "a child lives where its parent lives";
        EXPECT_TRUE(g_trace.empty()) << "Awake waits for the end of the build";
    });
    t.engine().SwitchScene(0);
    // The end of the build also wakes the overlay, although it lives outside the scene being
    // built. The other two objects carry no tracer and leave no entries.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"overlay.Awake", "overlay.OnEnable"}));
    EXPECT_TRUE(
        log.Contains("GameObject child: its parent overlay lives in scene "
                     "DontDestroyOnLoad, not in built; the object goes with its parent"));
    SceneManager::Register(1, "next", [](Scene&) {});
    // Leaving the built scene shows where each object really lives: own goes with it, while
    // overlay and the child under it stay.
    SceneManager::LoadScene(1);
    t.Frames(1);
    EXPECT_NE(GameObject::Find("overlay"), nullptr);
    EXPECT_NE(GameObject::Find("child"), nullptr);
    EXPECT_EQ(GameObject::Find("own"), nullptr);
}

// A background load builds its scene while it is held, so the switch only wakes it: nothing of
// the built scene is seen (found, updated, awoken) before the activation, and from there the
// order is that of an ordinary switch.
TEST(Lifecycle, AsyncLoadBuildsWhileHeldAndWakesAtActivation) {
    testsupport::TestEngine t;
    // Counts builder runs, to show that holding and later activating the load do not build the
    // scene twice.
    int built = 0;
    SceneManager::Register(2, "loader", [](Scene&) {
        GameObject::Create("old")->AddComponent<Tracer>("old");
    });
    SceneManager::Register(3, "target", [&](Scene&) {
        ++built;
        GameObject::Create("new")->AddComponent<Tracer>("new");
    });
    t.engine().SwitchScene(2);
    auto op = SceneManager::LoadSceneAsync(3);
    ASSERT_TRUE(op);
    // Set before any frame has run, so the load cannot activate in the meantime.
    op->allowSceneActivation = false;
    g_trace.clear();
    t.Frames(10);
    // A held load stops at 0.9 and stays not done, however many frames pass.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(built, 1) << "built once, while held";
    // The scene has been built by now, yet its objects must stay out of reach of Find while it is
    // held.
    EXPECT_EQ(GameObject::Find("new"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 2);
    // rfind with position 0 is a starts-with test. Only the old scene's object may have been
    // called; how often does not matter here.
    EXPECT_TRUE(std::all_of(g_trace.begin(), g_trace.end(),
                            [](const std::string& e) { return e.rfind("old.", 0) == 0; }));

    g_trace.clear();
    op->allowSceneActivation = true;
    // The switch comes at the end of this frame: the old scene gets its full frame and is torn
    // down, and only then does the new object wake. Its Start waits for the next frame.
    t.Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(built, 1) << "the activation builds nothing more";
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 3);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"old.Update", "old.LateUpdate", "old.OnDisable",
                                                 "old.OnDestroy", "new.Awake", "new.OnEnable"}));
    g_trace.clear();
    t.Frames(1);
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"new.Start", "new.Update", "new.LateUpdate"}));
    EXPECT_NE(GameObject::Find("new"), nullptr);
}

// A load that is never let through leaves its built scene behind at shutdown: torn down
// without callbacks, since nothing of it ever woke.
TEST(Lifecycle, AHeldSceneNeverActivatedIsDroppedSilently) {
    // Cleared before the engine exists, because this test looks at the whole life of the engine,
    // including its shutdown.
    g_trace.clear();
    {
        // The inner scope destroys the engine before the trace is checked, so a stray OnDisable or
        // OnDestroy from the shutdown would show up.
        testsupport::TestEngine t;
        SceneManager::Register(3, "target", [](Scene&) {
            GameObject* root = GameObject::Create("new");
            root->AddComponent<Tracer>("new");
            // A child as well, so that the silent teardown is checked for a tree and not just for
            // a single object.
            GameObject::Create("child", root->transform())->AddComponent<Tracer>("child");
        });
        auto op = SceneManager::LoadSceneAsync(3);
        op->allowSceneActivation = false;
        t.Frames(5);
        // Shows that the load really got to the held state; otherwise an empty trace would prove
        // little.
        EXPECT_FLOAT_EQ(op->progress, 0.9f);
    }
    EXPECT_TRUE(g_trace.empty());
}

TEST(Lifecycle, LoadingAnUnknownSceneFailsWithAnError) {
    testsupport::TestEngine t;
    LogCapture log;
    // No scene is registered under 7 in this test. The call returns null instead of an operation,
    // so a caller has to check the result before using it.
    EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("build index 7"));
}

TEST(Lifecycle, DestroyWithDelayUsesScaledTime) {
    testsupport::TestEngine t;
    auto* go = GameObject::Create("a");
    // The reference tests true while the object lives and false once it is gone, so it can be
    // checked after the destruction, when go itself must not be used.
    Ref<GameObject> ref = go;
    // The delay runs out after 1.0 s of scaled time. 0.9 s pass first, then a second at time scale
    // 0 that adds nothing, then 0.2 s more, which makes 1.1 s.
    Object::Destroy(go, 1.0f);
    t.Seconds(0.9);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.f);
    t.Seconds(1.0);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1.f);
    t.Seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyedComponentIsNoLongerFound) {
    testsupport::TestEngine t;
    auto* go = GameObject::Create("a");
    auto* tr = go->AddComponent<Tracer>("a");
    // Destroying one component takes only that component; the object and its transform stay.
    Object::Destroy(tr);
    t.Frames(1);
    EXPECT_EQ(go->GetComponent<Tracer>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
}

}  // namespace

namespace {
// A scene switch in the frame that created components still waiting for Start must not touch
// them after they are freed (the sanitizer build catches a regression).
class SpawnThenLeave : public Behaviour {
public:
    void Update() override {
        // Makes sure there is only one spawn and one load request, even if another Update should
        // come.
        if (done_) return;
        done_ = true;
        // Awake and OnEnable run at once, in the middle of the update walk, while Start is left
        // for the next frame.
        GameObject::Create("late")->AddComponent<Tracer>("late");
        SceneManager::LoadScene(1);
    }

private:
    bool done_ = false;
};

TEST(Lifecycle, SwitchingSceneDropsComponentsWaitingForStart) {
    testsupport::TestEngine t;
    SceneManager::Register(0, "a", [](Scene&) { GameObject::Create("x")->AddComponent<SpawnThenLeave>(); });
    SceneManager::Register(1, "b", [](Scene&) {});
    g_trace.clear();
    t.engine().SwitchScene(0);
    // The first frame spawns and then switches at its end. The second is where the start queue
    // would next be worked off, and so where an entry left over for the freed component would be
    // used.
    t.Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    // Awoken and destroyed with its scene, never started.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.OnDisable",
                                                 "late.OnDestroy"}));
}
}  // namespace
