#pragma once
// The program under test as a child process: arguments, environment changes, its exit status
// and what it wrote to stdout and stderr (through files, so a chatty child never blocks).
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestEngine.h"

namespace apptest {

struct ChildResult {
    int exitCode = -1;  // -1 when killed by a signal
    int signal = 0;     // the signal that killed it
    bool timedOut = false;
    std::string out, err;
};

class ChildProcess {
public:
    struct Env {
        std::vector<std::string> unset;
        std::vector<std::pair<std::string, std::string>> set;
    };
    ChildProcess(const std::string& program, const std::vector<std::string>& args, Env env = {});
    ~ChildProcess();  // kills a child still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // What it has written so far.
    std::string Stdout() const;
    std::string Stderr() const;
    // Waits until stderr contains `text`; false on timeout or when the child has exited.
    bool WaitForStderr(const std::string& text, std::chrono::milliseconds timeout);
    void Signal(int signo);
    // Waits for the exit; kills it with SIGKILL after `timeout`.
    ChildResult Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    testsupport::TempDir dir_;
    pid_t pid_ = -1;
    std::optional<ChildResult> result_;
};

// Runs to the end.
ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                       ChildProcess::Env env = {});

}  // namespace apptest
