// Headless start-up: from process start to the first fixed step (target: 100 ms at most).
//   ProcessStartToFirstFixedStep: spawns the program with --exit-after-first-step and stops
//     the clock when its "first fixed step" line arrives (shutdown is not timed).
//   InProcessStartToFirstFixedStep: the same path inside this process, without exec and
//     dynamic loading: Services::Start, then frames until the first fixed step has run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Services.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticReset.h"

// Times start-up on a steady clock and hands Google Benchmark each measured span, so set-up and
// teardown stay out of the figures. One benchmark launches the program and watches its output
// through a pipe; the other drives the engine directly in this process. Both give the program a
// temporary store, kept across iterations and deleted after the loop.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The process id keeps benchmark processes running at the same time from sharing a store; both
// benchmarks here get the same path.
std::string TempStore() {
    return (std::filesystem::temp_directory_path() /
            ("morphway-bench-" + std::to_string(getpid()) + ".db"))
        .string();
}

// Covers the database and the side files SQLite keeps in WAL mode; a file that does not exist is
// no error for remove.
void RemoveStore(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

void ProcessStartToFirstFixedStep(benchmark::State& state) {
    const std::string store = TempStore();
    std::vector<std::string> args = {
        MORPHWAY_BINARY, "--headless", "--exit-after-first-step", "--log-level", "warning",
        "--prefs",       store};
    // These pointers refer into the strings of args, so args must stay unchanged while argv is in
    // use.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string marker = "morphway: first fixed step\n";
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        pid_t pid = 0;
        const auto start = Clock::now();
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must go, or the reads below would never see end of
        // file after the child exits.
        close(fds[1]);
        // posix_spawn returns its error code. A failed exec may instead appear as a child exiting
        // with 127, which the status check below catches.
        if (rc != 0) {
            close(fds[0]);
            state.SkipWithError("cannot start the program");
            break;
        }
        std::string out;
        char buf[256];
        ssize_t n;
        // Searches all the text so far, because the marker may be split between two reads; end of
        // file or an error also ends the loop.
        while (out.find(marker) == std::string::npos && (n = read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, static_cast<size_t>(n));
        const auto end = Clock::now();
        // Drain to the end: closing early would kill the child with SIGPIPE at its summary.
        while (read(fds[0], buf, sizeof buf) > 0) {
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (out.find(marker) == std::string::npos || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not report its first fixed step");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    RemoveStore(store);
}
BENCHMARK(ProcessStartToFirstFixedStep)->UseManualTime()->Unit(benchmark::kMillisecond);

void InProcessStartToFirstFixedStep(benchmark::State& state) {
    engine::Debug::SetLevel(engine::LogLevel::Warning);
    const std::string store = TempStore();
    for (auto _ : state) {
        engine::StaticReset::ResetAll();
        engine::LaunchOptions o;
        o.headless = true;
        o.prefsPath = store;
        const auto start = Clock::now();
        {
            // The inner scope destroys the services after the time is taken and before the next
            // ResetAll.
            app::Services services(o);
            if (services.Start() != 0) {
                state.SkipWithError("the program cannot start");
                break;
            }
            engine::Engine& e = services.engine();
            // Counted from after Start; a frame may run no fixed step, hence the loop.
            const uint64_t before = e.fixedStepSerial();
            while (e.fixedStepSerial() == before) e.Frame(1.0 / 60.0);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    engine::StaticReset::ResetAll();
    RemoveStore(store);
}
BENCHMARK(InProcessStartToFirstFixedStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
