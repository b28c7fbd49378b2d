/*
 * Starts a program with fork and execve, its stdout and stderr going to two files in a temporary
 * directory, and turns its wait status into a ChildResult. WaitForStderr and Wait both poll
 * waitpid, and whichever sees the end first stores it in result_. A child can be reaped just once,
 * so a set result_ stops later waits and signals. The output is read from the files again at each
 * request.
 */
#include "tests/app/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace apptest {
namespace {

// A file that cannot be opened, such as one the child has not created yet, reads as an empty
// string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           Env env) {
    const std::string out = dir_.File("stdout"), err = dir_.File("stderr");
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // These are pointers into argvStrings, which must not change or go away before execve; the
    // same holds for envp and envStrings.
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment is built before forking: only async-signal-safe calls in the child.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Inherited variables named in `set` are dropped too, so A=0 with {"A", "1"} set leaves
        // one entry, A=1, not two. A name in both lists ends up set.
        std::string name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const auto& u : env.unset) drop = drop || u == name;
        for (const auto& kv : env.set) drop = drop || kv.first == name;
        if (!drop) envStrings.push_back(entry);
    }
    for (const auto& [name, value] : env.set) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (o < 0 || e < 0 || in < 0) _exit(126);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        dup2(in, STDIN_FILENO);
        execve(argv[0], argv.data(), envp.data());
        // Reached when execve fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (!result_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaping leaves no zombie, and the child is gone before dir_ is destroyed.
        waitpid(pid_, nullptr, 0);
    }
}

std::string ChildProcess::Stdout() const {
    return ReadAll(dir_.File("stdout"));
}
std::string ChildProcess::Stderr() const {
    return ReadAll(dir_.File("stderr"));
}

bool ChildProcess::WaitForStderr(const std::string& text, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (Stderr().find(text) != std::string::npos) return true;
        int status = 0;
        if (!result_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            ChildResult r;
            if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
            result_ = r;
        }
        // The child may have written the text between the read above and its exit, so the finished
        // file is searched once more.
        if (result_) return Stderr().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void ChildProcess::Signal(int signo) {
    // After a failed fork pid_ is -1, which kill would take as every process it may signal.
    if (!result_ && pid_ > 0) kill(pid_, signo);
}

ChildResult ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (!result_) {
        ChildResult r;
        const auto until = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (true) {
            pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) break;
            if (done < 0) {
                // -1 marks that there is no status to decode; exitCode and signal keep their
                // defaults.
                status = -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= until) {
                r.timedOut = true;
                kill(pid_, SIGKILL);
                // SIGKILL cannot be caught, so this wait may block.
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        if (status != -1 && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
        result_ = r;
    }
    ChildResult r = *result_;
    r.out = Stdout();
    r.err = Stderr();
    return r;
}

ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                       ChildProcess::Env env) {
    ChildProcess child(program, args, std::move(env));
    return child.Wait();
}

}  // namespace apptest
