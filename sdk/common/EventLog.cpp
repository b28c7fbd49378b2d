/*
 * Records enter through Accepted or Rejected, which fill an EventRecord and pass it to Write.
 * Write stamps the time, hands the record to the live captures and, while a log is open, queues it
 * as a JSON line for FlushLocked to append. Every step on the file shares one LogState behind one
 * mutex, so lines from different threads never interleave. Open must succeed before records reach
 * a file, and Close decides whether that file replaces the previous log or is thrown away.
 */
#include "sdk/common/EventLog.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/platform/OutputFile.h"

namespace sdk {
namespace {

// The mutex guards every field here. It is not recursive and stays held during LogError calls, so
// nothing those calls reach may use EventLog. The captures are raw pointers, which their owners
// register and remove.
struct LogState {
    std::mutex mutex;
    engine::OutputFile file;
    std::string path;
    std::string lastError;
    size_t written = 0;  // records in the file so far
    std::deque<std::string> unwritten;  // lines a failed write left behind
    size_t dropped = 0;                 // beyond kMaxUnwritten during a long fault
    bool faultReported = false;
    std::vector<EventLogCapture*> captures;
};

// A function-local static is built on first use, so a record or capture made during static
// initialization still finds a live state.
LogState& State() {
    static LogState s;
    return s;
}

std::atomic<double> g_lastMainTime{0.0};

// A fault that lasts (a full disk) must not grow memory without bound.
constexpr size_t kMaxUnwritten = 100000;

// The stored time moves only when the main thread stamps a record. Until then, records from other
// threads get 0.
double Now() {
    if (engine::MainThread::IsMainThread()) {
        const double t = engine::Time::realtimeSinceStartup();
        g_lastMainTime.store(t, std::memory_order_relaxed);
        return t;
    }
    return g_lastMainTime.load(std::memory_order_relaxed);
}

// Writes pending lines in order; stops at the first failure so nothing is reordered or lost.
// A line is written whole or not at all (OutputFile cuts back a short write).
void FlushLocked(LogState& s) {
    if (!s.file.isOpen()) return;
    size_t done = 0;
    for (; done < s.unwritten.size(); ++done) {
        if (!s.file.Append(s.unwritten[done], s.lastError)) break;
    }
    // Only the lines that were appended leave the queue. With three pending and a failure on the
    // second, done is 1, the first line is erased and two wait for the next call. The fault flag
    // clears only once the queue is empty, so a lasting fault is reported once.
    s.written += done;
    s.unwritten.erase(s.unwritten.begin(), s.unwritten.begin() + static_cast<long>(done));
    if (!s.unwritten.empty() && !s.faultReported) {
        s.faultReported = true;
        engine::Debug::LogError("Event log: " + s.lastError +
                                "; records are kept and written when it works again");
    } else if (s.unwritten.empty()) {
        s.faultReported = false;
    }
}

}  // namespace

std::string_view LogValueType(const LogValue& v) {
    switch (v.index()) {
        case 1:
            return "bool";
        case 2:
            return "int";
        case 3:
            return "double";
        case 4:
            return "string";
        // Index 0 is the monostate, which means null.
        default:
            return "null";
    }
}

bool EventLog::Open(const std::string& path, std::string& error) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An earlier log that was never closed is discarded here along with its queue and counters.
    // Captures stay registered.
    s.file.Abandon();
    s.unwritten.clear();
    s.dropped = 0;
    s.written = 0;
    s.faultReported = false;
    if (!s.file.Open(path, error)) {
        error = path + ": cannot be created (" + error + ")";
        s.path.clear();
        return false;
    }
    s.path = path;
    return true;
}

size_t EventLog::Close() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.file.isOpen()) return 0;
    FlushLocked(s);
    const size_t lost = s.unwritten.size() + s.dropped;
    s.dropped = 0;
    s.unwritten.clear();
    if (lost > 0) {
        // An incomplete log would read as a run that sent less; the old file stays instead.
        s.file.Abandon();
        engine::Debug::LogError("Event log: " + std::to_string(lost) +
                                " records could not be written to " + s.path + " (" +
                                s.lastError + "); the log was not saved");
        s.written = 0;
        return lost;
    }
    std::string error;
    const size_t written = std::exchange(s.written, 0);
    if (!s.file.Commit(error)) {
        engine::Debug::LogError("Event log: " + error + "; the log was not saved");
        // The whole log is lost when the commit fails, so every record written counts. The minimum
        // of 1 lets a failed commit of an empty log still report failure.
        return std::max<size_t>(written, 1);
    }
    return 0;
}

bool EventLog::IsOpen() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file.isOpen();
}

std::string EventLog::Path() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.path;
}

nlohmann::ordered_json EventLog::ToJson(const EventRecord& r) {
    using nlohmann::ordered_json;
    ordered_json j = ordered_json::object();
    // Rounds to milliseconds: 12.3456 becomes 12346 / 1000 = 12.346.
    j["t"] = std::round(r.t * 1000.0) / 1000.0;
    j["backend"] = r.backend;
    j["kind"] = r.kind;
    j["name"] = r.name;
    ordered_json params = ordered_json::object();
    ordered_json types = ordered_json::object();
    for (const auto& p : r.params) {
        ordered_json v;
        // JSON has no NaN or infinity, and the library would print them as null. They are stored
        // as text such as "inf" instead, while `types` still says double.
        std::visit(
            [&v](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    v = nullptr;
                else if constexpr (std::is_same_v<T, double>)
                    v = std::isfinite(x) ? ordered_json(x) : ordered_json(std::to_string(x));
                else
                    v = x;
            },
            p.value);
        // When two parameters share a name the later one wins, in both objects, so `params` and
        // `types` keep matching keys.
        params[p.name] = std::move(v);
        types[p.name] = std::string(LogValueType(p.value));
    }
    j["params"] = std::move(params);
    j["types"] = std::move(types);
    // Extra keys are set last, so one named like a standard field, such as "name", replaces its
    // value.
    if (r.extra.is_object())
        for (const auto& [k, v] : r.extra.items()) j[k] = v;
    return j;
}

std::string EventLog::ToJsonLine(const EventRecord& r) {
    // Replace invalid UTF-8 rather than throw: a name is reported, never lost.
    return ToJson(r).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void EventLog::Write(EventRecord record) {
    record.t = Now();
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Captures get the record before the check for an open file, so they work without any log.
    // Lock order is the log mutex first, then the capture's own.
    for (EventLogCapture* c : s.captures) c->Add(record);
    if (!s.file.isOpen()) return;
    // At the limit the oldest line makes room for the new one, which keeps the queue at 100000. A
    // single dropped line makes Close abandon the log, even if later writes succeed.
    if (s.unwritten.size() >= kMaxUnwritten) {
        s.unwritten.erase(s.unwritten.begin());
        ++s.dropped;
    }
    s.unwritten.push_back(ToJsonLine(record));
    FlushLocked(s);
}

void EventLog::Accepted(std::string_view backend, std::string_view kind, std::string_view name,
                        LogParams params, nlohmann::ordered_json extra) {
    EventRecord r;
    r.backend = backend;
    r.kind = kind;
    r.name = name;
    r.params = std::move(params);
    r.extra = std::move(extra);
    Write(std::move(r));
}

void EventLog::Rejected(std::string_view backend, std::string_view ofKind, std::string_view name,
                        LogParams params, std::string_view reason, std::optional<int> code) {
    EventRecord r;
    r.backend = backend;
    r.kind = "rejected";
    r.name = name;
    r.params = std::move(params);
    // The record's kind is already "rejected", so the refused kind travels in "of".
    r.extra["of"] = std::string(ofKind);
    r.extra["reason"] = std::string(reason);
    if (code) r.extra["code"] = *code;
    Write(std::move(r));
}

EventLogCapture::EventLogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

// Write calls Add under the same mutex, so once this returns no thread can still be using the
// capture.
EventLogCapture::~EventLogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<EventRecord> EventLogCapture::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<EventRecord> EventLogCapture::Of(std::string_view backend,
                                             std::string_view kind) const {
    std::lock_guard lock(mutex_);
    std::vector<EventRecord> out;
    for (const auto& r : records_)
        if (r.backend == backend && (kind.empty() || r.kind == kind)) out.push_back(r);
    return out;
}

void EventLogCapture::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

void EventLogCapture::Add(const EventRecord& record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
}

}  // namespace sdk
