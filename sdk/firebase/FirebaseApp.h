#pragma once
// Stand-in for Firebase App: the asynchronous dependency check and the default app.
//
// CheckAndFixDependenciesAsync runs the check on a worker thread; its status (configured in
// data/sdk_sim.json "firebase": dependencyStatus, dependencyCheckSeconds) reaches
// continuations on the main thread, never on the caller's stack. Analytics is usable once a
// check has reported Available.
#include <functional>
#include <memory>

#include "sdk/firebase/DependencyStatus.h"

namespace sdk::firebase {

class DependencyTask {
public:
    bool IsCompleted() const;
    // The status once completed; UnavailableOther before.
    DependencyStatus Result() const;
    // `fn` runs on the main thread after the check has finished (in a later main-thread turn if
    // it already has).
    void ContinueWithOnMainThread(std::function<void(const DependencyTask&)> fn) const;

    struct State;
    explicit DependencyTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

class FirebaseApp {
public:
    static DependencyTask CheckAndFixDependenciesAsync();
    // The default app once a check has reported Available; nullptr (with an error line)
    // before, as the real SDK cannot create it then.
    static FirebaseApp* DefaultInstance();

    // True once a dependency check has completed with Available (read by Analytics).
    static bool DependenciesAvailable();

private:
    FirebaseApp() = default;
};

}  // namespace sdk::firebase
