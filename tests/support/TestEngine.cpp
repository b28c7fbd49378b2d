/*
 * Runs an engine without a window between two resets of the process statics, and gives tests a
 * scratch directory.
 */
#include "tests/support/TestEngine.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/StaticReset.h"

namespace testsupport {

TestEngine::TestEngine(uint32_t seed) {
    engine::StaticReset::ResetAll();
    engine::EngineConfig cfg;
    cfg.seed = seed;
    cfg.headless = true;
    engine_ = std::make_unique<engine::Engine>(cfg);
}

TestEngine::~TestEngine() {
    // Destroyed before the reset, so that anything its teardown leaves in statics is cleared too.
    engine_.reset();
    engine::StaticReset::ResetAll();
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "morphway-test-XXXXXX").string();
    // mkdtemp writes the unique name into tmpl's own buffer, so p points into tmpl.
    char* p = mkdtemp(tmpl.data());
    path_ = p ? p : tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights come back first, because remove_all needs them to empty the directory.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string SourceDir() {
    if (const char* s = std::getenv("MORPHWAY_SOURCE_DIR")) return s;
    return ".";
}

}  // namespace testsupport
