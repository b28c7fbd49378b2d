/*
 * Drives the game loop and owns the scenes, the systems and the bookkeeping for components.
 * Frame() advances the clocks, runs the fixed steps that are due, then starts, updates,
 * coroutines, late updates and rendering, and finishes with EndFrame(). Destruction and scene
 * changes are queued during the frame and carried out there, so game callbacks don't lose objects
 * under their feet. Two scenes are held throughout, a persistent one and the active one;
 * background loads wait in staged_ with their components not yet awake. Callbacks may add to most
 * of these queues, hence the swaps and index loops.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

// Resets the process-wide clock and random state, so a new Engine starts from the same point as an
// earlier one with the same seed. The thread that constructs it becomes the main thread.
Engine::Engine(EngineConfig config) : config_(config) {
    if (g_current) {
        std::fprintf(stderr, "engine: a second Engine was created while one exists\n");
        std::abort();
    }
    g_current = this;
    Time::S() = Time::State{};
    Random::InitState(config_.seed);
    MainThread::SetMainThread(std::this_thread::get_id());
    persistent_ = MakeScene(-1, "DontDestroyOnLoad");
    persistent_->loaded_ = true;
    active_ = MakeScene(-1, "Untitled");
    active_->loaded_ = true;
}

// The systems outlive Shutdown(), which still calls them while unloading scenes. g_current is
// cleared last, so Require() works in callbacks that run during teardown.
Engine::~Engine() {
    Shutdown();
    systemLookups_.clear();
    systems_.clear();
    g_current = nullptr;
}

Engine* Engine::Current() {
    return g_current;
}

Engine& Engine::Require() {
    if (!g_current) {
        std::fprintf(stderr, "engine: no Engine exists (create one before using scenes)\n");
        std::abort();
    }
    return *g_current;
}

// While a builder runs, new objects belong to the scene being built, which for a background load
// is not the active one.
Scene& Engine::creationScene() {
    return building_ ? *building_ : *active_;
}

// A factory may return null to give this scene no system.
std::unique_ptr<Scene> Engine::MakeScene(int index, const std::string& name) {
    auto s = std::make_unique<Scene>(index, name);
    for (auto& f : sceneSystemFactories_)
        if (auto sys = f(*s)) s->AddSystem(std::move(sys));
    return s;
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    // Cached lookups were made without the new system, so they are discarded.
    systemLookups_.clear();
}

void Engine::AddSceneSystemFactory(std::function<std::unique_ptr<SceneSystem>(Scene&)> factory) {
    // Scenes that exist already get the system too.
    for (Scene* s : {persistent_.get(), active_.get()})
        if (auto sys = factory(*s)) s->AddSystem(std::move(sys));
    sceneSystemFactories_.push_back(std::move(factory));
}

// ---- component bookkeeping -------------------------------------------------------------

void Engine::RegisterComponent(Component* c) {
    c->order_ = ++nextOrder_;
    c->gameObject()->scene()->components_.push_back(c);
}

void Engine::QueueStart(Component* c) {
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void Engine::BeginAwakeBatch() {
    ++batchDepth_;
}

// Only the outermost batch initialises anything. With two nested batches, the inner end lowers the
// depth from 2 to 1 and returns, and the outer end reaches 0 and works through the list.
void Engine::EndAwakeBatch() {
    if (--batchDepth_ > 0) return;
    while (!pendingInit_.empty()) {
        std::vector<Component*> batch;
        // Swapped out because RefreshState() may queue further components; the outer loop repeats
        // until none are left.
        batch.swap(pendingInit_);
        for (Component* c : batch) {
            c->pendingInit_ = false;
            c->RefreshState();
        }
    }
}

// Holds back initialisation for the length of a C++ scope, so that a group of objects can be fully
// assembled before the first of them is refreshed. The destructor closes the batch on early exits
// too.
AwakeBatch::AwakeBatch() {
    Engine::Require().BeginAwakeBatch();
}
AwakeBatch::~AwakeBatch() {
    Engine::Require().EndAwakeBatch();
}

// Components queued by a Start() get their own Start in the same flush, as the loop runs until the
// queue stays empty.
void Engine::FlushStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        batch.swap(startQueue_);
        for (Component* c : batch) {
            c->startQueued_ = false;
            // A disabled component leaves the queue without being started; its startQueued_ flag
            // is already clear, so it can be queued again later.
            if (c->dead_ || c->started_ || !c->enabledState_) continue;
            // Set and relisted before the call, so Start() already sees the component as started
            // and present in its update lists.
            c->started_ = true;
            c->Relist();
            c->Start();
        }
    }
}

namespace {
// The lists hold exactly the started, enabled, live components; the test is a guard.
template <class F>
void ForEachActive(Scene& s, Scene::List list, F&& f) {
    s.ForEachListed(list, [&](Component* c) {
        if (!c->isDestroyed() && c->started() && c->callbacksEnabled()) f(c);
    });
}
}  // namespace

// ---- the frame -------------------------------------------------------------------------

void Engine::Frame(double realDelta) {
    if (shutDown_) return;
    realDelta = std::max(0.0, realDelta);
    Time::State& t = Time::S();
    t.realtime += realDelta;
    if (paused_) {
        // Systems draw the frame they stopped on: that is render time, as in a running frame.
        const auto renderStart = std::chrono::steady_clock::now();
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PausedFrame();
        lastRenderSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();
        return;
    }

    t.frameCount++;
    t.unscaledDeltaTime = static_cast<float>(realDelta);
    t.unscaledTime += realDelta;
    // The cap applies before scaling. With a maximum of 0.1 and a scale of 2, a 0.5 second frame
    // gives a deltaTime of 0.2, while unscaledDeltaTime stays 0.5. This also bounds the number of
    // fixed steps a slow frame can trigger.
    t.deltaTime = std::min(static_cast<float>(realDelta), t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PreFrame();

    fixedAccumulator_ += t.deltaTime;
    // The remainder carries over to the next frame, so a frame may run no step or several. The
    // tolerance absorbs rounding: 0.02 as a float is about 0.0199999996, and a frame exactly one
    // step long could otherwise miss its step.
    while (fixedAccumulator_ >= Time::kFixedDeltaTime - 1e-7) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        RunFixedStep();
    }

    // Runs even when no fixed step was due, so a component has had Start before its first Update.
    FlushStarts();
    ForEachLoadedScene(
        [](Scene& s) { ForEachActive(s, Scene::kUpdateList, [](Component* c) { c->Update(); }); });

    // Work posted to the main thread, delayed invokes and coroutines run in this order, after
    // every Update and before any LateUpdate.
    MainThread::Drain();
    invokes_.RunDue(t.time);
    coroutines_.Tick(CoroutineRunner::Phase::Update);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();

    ForEachLoadedScene([](Scene& s) {
        ForEachActive(s, Scene::kLateList, [](Component* c) { c->LateUpdate(); });
    });

    const auto renderStart = std::chrono::steady_clock::now();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
    lastRenderSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();

    EndFrame();
}

// Starts are flushed first so that Start precedes the first FixedUpdate. The scene systems step
// after the components, and therefore see what FixedUpdate changed.
void Engine::RunFixedStep() {
    Time::State& t = Time::S();
    t.fixedTime += Time::kFixedDeltaTime;
    t.inFixed = true;
    FlushStarts();
    ForEachLoadedScene([](Scene& s) {
        ForEachActive(s, Scene::kFixedList, [](Component* c) { c->FixedUpdate(); });
    });
    ForEachLoadedScene([](Scene& s) {
        for (size_t i = 0; i < s.systems().size(); ++i)
            s.systems()[i]->FixedStep(Time::kFixedDeltaTime);
    });
    // Raised before the tick, because a fixed-step wait ends only when the serial exceeds the
    // value it holds. Coroutines resumed here still run with inFixed set.
    ++fixedSerial_;
    coroutines_.Tick(CoroutineRunner::Phase::FixedUpdate);
    t.inFixed = false;
}

// Coroutines come first, so objects they destroy without delay go in this same frame. Destruction
// precedes scene loads, so a new scene is not entered with the old one's due requests pending.
void Engine::EndFrame() {
    ++eofSerial_;
    coroutines_.Tick(CoroutineRunner::Phase::EndOfFrame);
    ProcessDestroys(false);
    ProcessSceneLoads();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
    persistent_->Compact();
    active_->Compact();
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [](Component* c) { return c->dead_; }),
                      startQueue_.end());
}

// Stops early once Quit() has been called; the frame that called it is completed.
void Engine::RunFrames(int frames, double step) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(step);
}

void Engine::RunSeconds(double seconds, double step) {
    // The tolerance prevents an extra frame from rounding: ten additions of 0.1 give
    // 0.9999999999999999, which would still count as less than 1. The step has to be positive,
    // since only Frame() moves this clock.
    const double end = Time::realtimeSinceStartup() + seconds - 1e-9;
    while (Time::realtimeSinceStartup() < end && !quitRequested_) Frame(step);
}

// Repeating the current state sends no callbacks. Slots in the component list can be null after
// MoveTree(), and the list may grow during a callback, hence the null test and the index loop.
void Engine::SetApplicationPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    ForEachLoadedScene([&](Scene& s) {
        const auto& v = s.components();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] && !v[i]->isDestroyed() && v[i]->callbacksEnabled())
                v[i]->OnApplicationPause(paused);
    });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnApplicationPause(paused);
}

void Engine::Quit() {
    quitRequested_ = true;
}

// Quit callbacks go out while everything still exists. Staged scenes are dropped next, then the
// active scene, and the persistent one last, so its objects are still there when the others get
// OnDestroy. Later calls do nothing.
void Engine::Shutdown() {
    if (shutDown_) return;
    ForEachLoadedScene([&](Scene& s) {
        const auto& v = s.components();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] && !v[i]->isDestroyed() && v[i]->callbacksEnabled()) v[i]->OnApplicationQuit();
    });
    shutDown_ = true;
    while (!staged_.empty()) DropStaged(staged_.begin());
    UnloadScene(*active_);
    UnloadScene(*persistent_);
    active_.reset();
    persistent_.reset();
    coroutines_.Clear();
    invokes_.Clear();
    startQueue_.clear();
    destroys_.clear();
    MainThread::Clear();
}

// ---- destruction -----------------------------------------------------------------------

void Engine::ScheduleDestroy(Object* obj, float delay) {
    if (obj->destroyRequested_ && delay <= 0.f) return;
    if (delay <= 0.f) obj->destroyRequested_ = true;
    destroys_.push_back({obj, Time::timeAsDouble() + std::max(0.f, delay), obj->LifeCell()});
}

void Engine::ProcessDestroys(bool all) {
    const double now = Time::timeAsDouble();
    std::vector<PendingDestroy> due;
    // Requests not yet due move to the front and both groups keep their order, so objects die in
    // the order they were requested.
    auto it =
        std::stable_partition(destroys_.begin(), destroys_.end(),
                              [&](const PendingDestroy& d) { return !(all || d.due <= now); });
    due.assign(it, destroys_.end());
    // The due entries leave the queue before any callback runs, since OnDestroy may schedule more;
    // those wait for the next pass.
    destroys_.erase(it, destroys_.end());
    // The cell is read again for each entry, because destroying one object may already have
    // destroyed a later one, such as its child.
    for (auto& d : due)
        if (*d.life) DestroyNow(*d.life);
}

void Engine::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Can't destroy Transform component of '" + c->gameObject()->name +
                            "'. Destroy the GameObject instead.");
            return;
        }
        DestroyComponent(c);
    }
}

// OnDisable comes before OnDestroy, and the enabled flag is cleared ahead of both. A component
// that never awoke gets no OnDestroy.
void Engine::DestroyComponent(Component* c) {
    if (c->dead_) return;
    c->destroyRequested_ = true;
    if (c->enabledState_) {
        c->enabledState_ = false;
        c->Relist();
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->dead_ = true;
    c->Relist();
    c->gameObject_->ComponentsChanged();
    c->gameObject_->scene_->NeedsCompact();
    // Done after the callbacks, so coroutines and invokes that OnDisable or OnDestroy started are
    // cancelled as well.
    if (auto* b = Behaviour::Of(c)) {
        coroutines_.StopAll(b);
        invokes_.CancelAll(b);
    }
    c->MarkDead();
}

// Works in three passes over the whole tree: disable all, call OnDestroy on all, then mark all
// dead. An OnDestroy can therefore still reach the other objects of the tree, which are not marked
// dead until the last pass.
void Engine::DestroyGameObjectTree(GameObject* root) {
    if (root->dead_) return;
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->dead_) continue;
        tree.push_back(g);
        g->destroyRequested_ = true;
        const auto& kids = g->transform()->children();
        // Pushed in reverse so that the first child is popped first. A root with children A and B,
        // where A has child A1, is visited as root, A, A1, B.
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back((*k)->gameObject());
    }
    for (GameObject* g : tree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->enabledState_ && !c->dead_) {
                c->enabledState_ = false;
                c->Relist();
                c->OnDisable();
            }
        }
    for (GameObject* g : tree)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_ && !c->dead_) c->OnDestroy();
        }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            c->dead_ = true;
            c->Relist();
            if (auto* b = Behaviour::Of(c.get())) {
                coroutines_.StopAll(b);
                invokes_.CancelAll(b);
            }
            c->MarkDead();
        }
        g->dead_ = true;
        g->ComponentsChanged();
        g->scene_->NeedsCompact();
        g->MarkDead();
    }
    // Only the root is unlinked; links inside the tree stay as they are while the callbacks run.
    root->transform()->DetachFromParent();
}

// Gathers the tree first, with the index loop reaching objects appended on the way. Each object is
// then moved with its components, and ownership passes from Release() to Adopt().
void Engine::MoveTree(GameObject* go, Scene* to) {
    std::vector<GameObject*> tree{go};
    for (size_t i = 0; i < tree.size(); ++i)
        for (Transform* k : tree[i]->transform()->children()) tree.push_back(k->gameObject());
    for (GameObject* g : tree) {
        Scene* from = g->scene_;
        if (from == to) continue;
        for (auto& c : g->components_) {
            auto& v = from->components_;
            // Tombstone instead of erase: the scene may be iterating its components now.
            auto it = std::find(v.begin(), v.end(), c.get());
            if (it != v.end()) *it = nullptr;
            // Removed using the list flags it had in the old scene; listed_ is then zeroed so that
            // Relist() enters it afresh in the new one.
            from->Delist(c.get(), c->listed_);
            c->listed_ = 0;
            c->order_ = ++nextOrder_;
            to->components_.push_back(c.get());
        }
        from->NeedsCompact();
        auto owned = from->Release(g);
        if (owned) to->Adopt(std::move(owned));
        // Has to wait until the object belongs to the new scene, as the lists are kept per scene.
        for (auto& c : g->components_) c->Relist();
    }
}

// Called on a child, it warns but still moves the whole tree from its root.
void Engine::MoveToPersistent(GameObject* go) {
    GameObject* root = go->transform()->root()->gameObject();
    if (root != go)
        Debug::LogWarning(
            "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    MoveTree(root, persistent_.get());
}

// Systems are told first, while the scene's objects still exist and can be looked up.
void Engine::UnloadScene(Scene& s) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnloading(s);
    for (auto& sys : s.systems_) sys->OnSceneUnloading();
    for (GameObject* root : s.GetRootGameObjects()) DestroyGameObjectTree(root);
    s.loaded_ = false;
    // Components still waiting for Start die with the scene; forget them before they are freed.
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [](Component* c) { return c->dead_; }),
                      startQueue_.end());
    s.Compact();
}

// ---- scenes ----------------------------------------------------------------------------

void Engine::RegisterScene(int index, const std::string& name, SceneBuilder build,
                           std::function<void()> prepare) {
    // Registering an index again replaces its entry in place, so the latest builder wins and
    // sceneCount() does not change.
    for (auto& [i, e] : registry_)
        if (i == index) {
            e = {name, std::move(build), std::move(prepare)};
            return;
        }
    registry_.push_back({index, {name, std::move(build), std::move(prepare)}});
}

// The pointer leads into registry_ and is lost when a registration makes that vector grow, so
// callers copy the entry before running a builder.
const Engine::SceneEntry* Engine::FindScene(int index) const {
    for (auto& [i, e] : registry_)
        if (i == index) return &e;
    return nullptr;
}

int Engine::sceneCount() const {
    return static_cast<int>(registry_.size());
}

void Engine::RequestLoad(int index) {
    if (!FindScene(index)) {
        Debug::LogError("Scene with build index " + std::to_string(index) +
                        " couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // Takes effect at the end of the frame; a second request before then replaces the first.
    // Negative values mean that nothing is pending.
    pendingLoad_ = index;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int index) {
    if (!FindScene(index)) {
        Debug::LogError("Scene with build index " + std::to_string(index) +
                        " couldn't be loaded because it has not been added to the build settings");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = index;
    asyncLoads_.push_back(op);
    return op;
}

// With framesLoading starting at 0, a background load reports 0.45 at the first end of frame, is
// built and reports 0.9 at the second, and can activate from the third. It stays at 0.9 for as
// long as allowSceneActivation is false.
void Engine::ProcessSceneLoads() {
    if (pendingLoad_ >= 0) {
        int index = std::exchange(pendingLoad_, -1);
        SwitchScene(index);
        return;  // background loads go on next frame, in the new scene
    }
    for (size_t i = 0; i < asyncLoads_.size(); ++i) {
        // Shares ownership, so the operation survives its removal from asyncLoads_ and can still
        // be marked done.
        auto op = asyncLoads_[i];
        if (!op->prepared) {
            // The loading work takes a frame of its own, as reading a scene would.
            if (++op->framesLoading < 2) {
                op->progress = 0.45f;
                continue;
            }
            if (const SceneEntry* e = FindScene(op->buildIndex); e && e->prepare) e->prepare();
            if (const SceneEntry* e = FindScene(op->buildIndex)) {
                // Built now, while the player still looks at the loader, so that the switch
                // costs no more than an ordinary frame.
                SceneEntry entry = *e;  // the builder may register scenes
                StagedScene st{op.get(), MakeScene(op->buildIndex, entry.name), {}};
                BuildInto(*st.scene, entry, &st.asleep);
                staged_.push_back(std::move(st));
            }
            op->prepared = true;
            op->progress = 0.9f;
            continue;
        }
        if (op->allowSceneActivation) {
            asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
            auto st = std::find_if(staged_.begin(), staged_.end(),
                                   [&](const StagedScene& s) { return s.op == op.get(); });
            const SceneEntry* e = FindScene(op->buildIndex);
            if (st != staged_.end() && e) {
                StagedScene ready = std::move(*st);
                staged_.erase(st);
                Activate(std::move(ready.scene), std::move(ready.asleep));
            } else {
                // The scene may have been unknown when it was prepared, or have lost its entry;
                // the ordinary switch then builds it, or logs that it cannot.
                if (st != staged_.end()) DropStaged(st);
                SwitchScene(op->buildIndex);
            }
            op->progress = 1.f;
            op->isDone = true;
            if (op->completed) op->completed();
            return;  // one activation per frame
        }
    }
}

// The components were never awoken, so they are freed without OnDestroy. Their pending flags are
// cleared because no batch will take them now.
void Engine::DropStaged(std::vector<StagedScene>::iterator st) {
    StagedScene dead = std::move(*st);
    staged_.erase(st);
    for (Component* c : dead.asleep) c->pendingInit_ = false;
    UnloadScene(*dead.scene);
}

// With asleep null, the new components wake when the batch closes. Otherwise they are handed to
// the caller still marked as pending. A standard exception from the builder is logged and what was
// built so far is kept.
void Engine::BuildInto(Scene& scene, const SceneEntry& entry, std::vector<Component*>* asleep) {
    Scene* outer = building_;
    building_ = &scene;
    {
        AwakeBatch batch;
        // An enclosing batch may already have entries waiting; only those added after this point
        // belong to the new scene.
        const size_t before = pendingInit_.size();
        try {
            entry.build(scene);
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        }
        // Restored before the batch closes, so objects created by waking components go to the
        // usual creation scene.
        building_ = outer;
        if (asleep) {
            asleep->assign(pendingInit_.begin() + static_cast<long>(before), pendingInit_.end());
            pendingInit_.resize(before);
        }
    }
}

void Engine::UnloadActive() {
    // Pending destroys of the old scene happen now, before its objects are freed.
    ProcessDestroys(false);
    UnloadScene(*active_);
    // Drops requests whose objects died with the scene; delayed ones for persistent objects
    // remain.
    destroys_.erase(std::remove_if(destroys_.begin(), destroys_.end(),
                                   [](const PendingDestroy& d) { return !*d.life; }),
                    destroys_.end());
}

void Engine::ActiveLoaded() {
    active_->loaded_ = true;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneLoaded(*active_);
    for (auto& fn : sceneLoaded_) fn(*active_);
}

void Engine::Activate(std::unique_ptr<Scene> next, std::vector<Component*> asleep) {
    UnloadActive();
    // Replaced before the batch below closes, so code that runs as components wake already finds
    // the new scene active.
    active_ = std::move(next);
    {
        AwakeBatch batch;
        pendingInit_.insert(pendingInit_.end(), asleep.begin(), asleep.end());
    }
    ActiveLoaded();
}

// Builds in the foreground: the old scene is unloaded first, and the new one is built and woken in
// the same call. An unknown index is logged and leaves the current scene untouched.
void Engine::SwitchScene(int index) {
    const SceneEntry* e = FindScene(index);
    if (!e) {
        Debug::LogError("Scene with build index " + std::to_string(index) + " couldn't be loaded");
        return;
    }
    SceneEntry entry = *e;  // the builder may register scenes
    UnloadActive();
    active_ = MakeScene(index, entry.name);
    BuildInto(*active_, entry, nullptr);
    ActiveLoaded();
}

}  // namespace engine
