/*
 * Filters log lines by level, hands them to the live captures and then prints them to stderr
 * through spdlog. The public logging calls all end in Write(), which reads the atomic level and
 * console switches, so they can be changed from other threads. Captures add themselves to a shared
 * list when constructed and leave it when destroyed. Locks are taken in one order, the list's
 * mutex and then the capture's own.
 */
#include "engine/core/Debug.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

std::mutex g_captureMutex;
std::vector<LogCapture*> g_captures;
std::atomic<LogLevel> g_level{LogLevel::Info};
std::atomic<bool> g_console{true};

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Off: return spdlog::level::off;
    }
    return spdlog::level::info;
}

// Built on first use; initialisation of a function-local static is thread-safe in C++. The sink is
// the mutex-protected kind, so threads can share the logger.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        // The pattern prints no logger name; the lines are the game's own.
        auto l = std::make_shared<spdlog::logger>("log", sink);
        l->set_pattern("[%l] %v");
        // The logger lets every level through, which leaves g_level as the single place where
        // lines are filtered.
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}

}  // namespace

// Levels compare by number: with g_level at Warning (2), Info (1) is dropped and Error (3) passes.
// Off is a threshold only, so a message carrying it is never written.
void Debug::Write(LogLevel level, std::string_view message) {
    if (level < g_level.load() || level == LogLevel::Off) return;
    {
        // Held while the captures are filled, so a capture's destructor on another thread has to
        // wait and cannot remove it halfway through Add().
        std::lock_guard lock(g_captureMutex);
        for (LogCapture* c : g_captures) c->Add(level, message);
    }
    // The message is passed as an argument, not as the format string, so braces in it are printed
    // as they are.
    if (g_console.load()) Logger().log(ToSpd(level), "{}", message);
}

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }
void Debug::LogVerbose(std::string_view message) { Write(LogLevel::Debug, message); }
void Debug::LogException(const std::exception& e) {
    Write(LogLevel::Error, std::string("Exception: ") + e.what());
}

void Debug::SetLevel(LogLevel level) { g_level = level; }
LogLevel Debug::GetLevel() { return g_level.load(); }
void Debug::SetConsole(bool on) { g_console = on; }

// Matching is exact and case-sensitive; on failure out keeps its previous value.
bool Debug::ParseLevel(std::string_view text, LogLevel& out) {
    struct Name {
        std::string_view name;
        LogLevel level;
    };
    static constexpr Name names[] = {{"debug", LogLevel::Debug},   {"info", LogLevel::Info},
                                     {"warning", LogLevel::Warning}, {"warn", LogLevel::Warning},
                                     {"error", LogLevel::Error},   {"off", LogLevel::Off}};
    for (const auto& n : names) {
        if (n.name == text) {
            out = n.level;
            return true;
        }
    }
    return false;
}

// The list stores the object's address, which is why captures cannot be copied.
LogCapture::LogCapture() {
    std::lock_guard lock(g_captureMutex);
    g_captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_captureMutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

// Takes no lock of its own: Count() locks mutex_, and a std::mutex must not be locked twice by one
// thread.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
