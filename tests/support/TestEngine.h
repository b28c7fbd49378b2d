#pragma once
// Fixture for scene tests: a fresh engine and fresh process statics, stepped with the
// fixed frame step of headless runs.
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace testsupport {

class TestEngine {
public:
    explicit TestEngine(uint32_t seed = 1);
    ~TestEngine();
    engine::Engine& engine() { return *engine_; }
    void Frames(int n = 1) { engine_->RunFrames(n, kFrame); }
    void Seconds(double s) { engine_->RunSeconds(s, kFrame); }
    static constexpr double kFrame = 1.0 / 60.0;

private:
    std::unique_ptr<engine::Engine> engine_;
};

// A unique temporary directory, removed with its contents at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Root of the source tree (for data/ files), from the test environment.
std::string SourceDir();

}  // namespace testsupport
