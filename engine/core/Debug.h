#pragma once
// Engine log: every line goes through spdlog. Many exact diagnostic texts are part of the
// game's behaviour, so tests capture lines with LogCapture and compare them.
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Debug {
public:
    static void Log(std::string_view message);         // info
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogVerbose(std::string_view message);  // debug level; hidden by default
    static void LogException(const std::exception& e);  // error level, "Exception: <what>"
    static void Write(LogLevel level, std::string_view message);

    // Lines below this level are neither printed nor captured.
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();
    // Parses "debug", "info", "warning"/"warn", "error", "off"; false when unknown.
    static bool ParseLevel(std::string_view text, LogLevel& out);
    // Console output on or off (tests turn it off; captures still see every line).
    static void SetConsole(bool on);
};

// Records every line logged (from any thread) while it is alive. Captures nest.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;                  // every level
    std::vector<std::string> Texts(LogLevel level) const;    // exactly that level
    bool Contains(std::string_view text) const;               // a whole line equal to text
    bool ContainsSubstring(std::string_view part) const;
    size_t Count(std::string_view text) const;
    void Clear();

    void Add(LogLevel level, std::string_view text);  // called by the log sink

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace engine
