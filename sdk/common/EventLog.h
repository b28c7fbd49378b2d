#pragma once
// What the game would send: every record a simulated SDK accepts and every call it rejects,
// written as JSON lines (`--events-log FILE`):
//   {"t":12.5,"backend":"firebase","kind":"event","name":"levelStart",
//    "params":{"level":7,...},"types":{"level":"int",...}}
// `params` keeps insertion order; `types` names each value's type in the same order (int,
// double, string, bool, null), since JSON alone cannot tell 2 from 2.0 for every reader.
// A rejection has kind "rejected" and adds "of" (the kind that was refused), "reason" and, when
// the service has one, its error "code". `t` is the engine's real time in seconds (records from
// other threads take the main thread's latest time, which keeps headless runs reproducible).
//
// Thread-safe. Lines go at once to a temporary file beside the path (readable while the game
// runs), which Close renames into place: a run never leaves a half-written log where the last
// one was. A line that cannot be written is kept and retried with the next one, with one error
// line per fault; a line is written whole or not at all.
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk {

using LogValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

struct LogParam {
    std::string name;
    LogValue value;
};
using LogParams = std::vector<LogParam>;

// "null", "bool", "int", "double" or "string".
std::string_view LogValueType(const LogValue& v);

struct EventRecord {
    double t = 0;
    std::string backend;  // firebase, gameanalytics, solarengine, adnetwork
    std::string kind;     // event, user_property, design, progression, impression, rejected, ...
    std::string name;
    LogParams params;
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();  // written after params
};

class EventLog {
public:
    // Starts a fresh log for `path`. False, with the reason in `error`, when it cannot be
    // created; the log then stays closed and records only reach captures.
    static bool Open(const std::string& path, std::string& error);
    // Writes what is left and puts the log in place. Returns how many records could not be
    // saved (after an error line; the path then keeps what it had), so the program can end
    // with a failure status.
    static size_t Close();
    static bool IsOpen();
    static std::string Path();

    // Stamps `t` and writes the record to the file and to every live capture.
    static void Write(EventRecord record);
    static void Accepted(std::string_view backend, std::string_view kind, std::string_view name,
                         LogParams params = {},
                         nlohmann::ordered_json extra = nlohmann::ordered_json::object());
    static void Rejected(std::string_view backend, std::string_view ofKind, std::string_view name,
                         LogParams params, std::string_view reason,
                         std::optional<int> code = std::nullopt);

    static nlohmann::ordered_json ToJson(const EventRecord& record);
    static std::string ToJsonLine(const EventRecord& record);
};

// Keeps every record written while it is alive (tests). Captures nest.
class EventLogCapture {
public:
    EventLogCapture();
    ~EventLogCapture();
    EventLogCapture(const EventLogCapture&) = delete;
    EventLogCapture& operator=(const EventLogCapture&) = delete;

    std::vector<EventRecord> Records() const;
    // Records of one back-end, optionally of one kind.
    std::vector<EventRecord> Of(std::string_view backend, std::string_view kind = {}) const;
    void Clear();
    void Add(const EventRecord& record);

private:
    mutable std::mutex mutex_;
    std::vector<EventRecord> records_;
};

}  // namespace sdk
