#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Debug.h"

// Test output stays readable: log lines are captured by tests, printed only on request.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    engine::Debug::SetConsole(std::getenv("MORPHWAY_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
