#include "app/ShutdownSignals.h"

#include <csignal>

namespace app {
namespace {

volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int signo) {
    g_signal = signo;
}

}  // namespace

void ShutdownSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // One-shot: the default action is back for the next signal, so a hung shutdown can still
    // be interrupted.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A file-size limit makes a write fail (EFBIG), which is reported like a full disk,
    // instead of killing the run before it can say what was lost.
    std::signal(SIGXFSZ, SIG_IGN);
}

int ShutdownSignals::Received() {
    return g_signal;
}

void ShutdownSignals::Clear() {
    g_signal = 0;
}

}  // namespace app
