#pragma once
// Process-lifetime statics of the game register a reset here so that a test (or a fresh
// run inside one process) can start from the state of a new process.
#include <functional>
#include <string>

namespace engine {

class StaticReset {
public:
    static void Register(const std::string& name, std::function<void()> reset);
    static void ResetAll();

    // `static StaticReset::Entry r{"SplashManager", [] { SceneIndex = 1; }};`
    struct Entry {
        Entry(const std::string& name, std::function<void()> reset) { Register(name, std::move(reset)); }
    };
};

}  // namespace engine
