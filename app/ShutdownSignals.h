#pragma once
// SIGINT and SIGTERM end the run cleanly: the first one is noted and the frame loop stops
// after the current frame (the store is closed as at any quit); a second one kills at once.
namespace app {

class ShutdownSignals {
public:
    static void Install();
    // The signal received, or 0.
    static int Received();
    static void Clear();
};

}  // namespace app
