/*
 * Starts the game's services on fresh statics and takes them down before the statics are reset
 * again.
 */
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include "engine/core/StaticReset.h"
#include "tests/support/TestEngine.h"

namespace testsupport {

TestGame::TestGame(app::Wiring wiring, engine::LaunchOptions options) {
    engine::StaticReset::ResetAll();
    services_ = std::make_unique<app::Services>(std::move(options), std::move(wiring));
    // ADD_FAILURE is not fatal: the constructor still completes and the test body runs with
    // services_ set.
    if (const int status = services_->Start(); status != 0)
        ADD_FAILURE() << "the game did not start (status " << status << ")";
}

TestGame::~TestGame() {
    services_.reset();
    engine::StaticReset::ResetAll();
}

engine::LaunchOptions TestGame::Headless() {
    engine::LaunchOptions o;
    o.headless = true;
    o.dataDir = SourceDir() + "/data";
    return o;
}

}  // namespace testsupport
