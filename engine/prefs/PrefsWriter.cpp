#include "engine/prefs/PrefsWriter.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Threading.h"

namespace engine {
namespace {

int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int BindValue(sqlite3_stmt* stmt, int index, const PrefsValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return sqlite3_bind_int(stmt, index, *i);
    if (const auto* f = std::get_if<float>(&value)) return sqlite3_bind_double(stmt, index, *f);
    const auto& s = std::get<std::string>(value);
    return sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

}  // namespace

PrefsWriter::PrefsWriter(Mode mode, sqlite3* db, bool ownsDb, std::string where)
    : mode_(mode), db_(db), ownsDb_(ownsDb), where_(std::move(where)) {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const statements[] = {
        {&upsert_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&remove_, "DELETE FROM prefs WHERE key = ?1"},
        {&clear_, "DELETE FROM prefs"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
    };
    ok_ = db_ != nullptr;
    for (const auto& s : statements) {
        if (ok_ && sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) !=
                       SQLITE_OK)
            ok_ = false;
    }
    if (ok_ && mode_ == Mode::Background) thread_ = std::thread([this] { Run(); });
}

PrefsWriter::~PrefsWriter() {
    Close();
    for (sqlite3_stmt* s : {upsert_, remove_, clear_, begin_, commit_}) sqlite3_finalize(s);
    if (ownsDb_ && db_) sqlite3_close_v2(db_);
    for (Batch* b = queue_.exchange(nullptr); b;) delete std::exchange(b, b->next);
}

void PrefsWriter::Write(std::vector<Change> changes, bool clearAll) {
    Prune();
    const uint64_t seq = ++lastSeq_;
    if (clearAll) {
        overlay_.clear();
        clearSeq_ = seq;
    }
    for (const Change& c : changes) {
        if (auto it = overlay_.find(c.key); it != overlay_.end()) {
            it->second = {c.value, seq};
        } else {
            overlay_.emplace(c.key, OverlayEntry{c.value, seq});
        }
    }
    auto* batch = new Batch{seq, Clock::now(), clearAll, std::move(changes), nullptr};
    batch->next = queue_.load(std::memory_order_relaxed);
    while (!queue_.compare_exchange_weak(batch->next, batch, std::memory_order_release,
                                         std::memory_order_relaxed)) {
    }
    switch (mode_) {
        case Mode::Background:
            // Only the first write after the thread went to sleep wakes it; while writes keep
            // coming it looks at the queue by itself. The lock is held by the thread only
            // around its waits, never during a commit. (Both flags are sequentially
            // consistent: either this sees the thread idle, or the thread sees the write.)
            if (!wake_.exchange(true) && idle_.load()) {
                { std::lock_guard lock(mutex_); }
                work_.notify_one();
            }
            break;
        case Mode::Immediate:
            Cycle(false);
            break;
        case Mode::OnFlush:
            break;
    }
}

void PrefsWriter::Prune() {
    const uint64_t committed = committed_.load(std::memory_order_acquire);
    if (committed == prunedAt_) return;
    prunedAt_ = committed;
    std::erase_if(overlay_, [&](const auto& entry) { return entry.second.seq <= committed; });
    if (clearSeq_ != 0 && clearSeq_ <= committed) clearSeq_ = 0;
}

bool PrefsWriter::Find(std::string_view key, std::optional<PrefsValue>& out) {
    Prune();
    if (auto it = overlay_.find(key); it != overlay_.end()) {
        out = it->second.value;
        return true;
    }
    if (clearSeq_ != 0) {
        out.reset();
        return true;
    }
    return false;
}

PrefsWriter::Unsaved PrefsWriter::TakeUnsaved() {
    Prune();
    Unsaved unsaved;
    unsaved.clearsFile = clearSeq_ != 0;
    for (const auto& [key, entry] : overlay_) unsaved.changes.emplace(key, entry.value);
    return unsaved;
}

bool PrefsWriter::Save() {
    const uint64_t target = lastSeq_;
    if (ok_ && !closed_) {
        // Here rather than on the thread: waking it and being woken back costs more than the
        // commit. When the thread is in the middle of a commit, this waits for it and then
        // commits what is left.
        std::lock_guard commit(commitMutex_);
        Cycle(true);
    }
    return committed_.load(std::memory_order_acquire) >= target;
}

void PrefsWriter::Commit() {
    if (mode_ == Mode::OnFlush && ok_ && !closed_) Cycle(false);
}

void PrefsWriter::LimitFileSize(int64_t bytes) {
    limitBytes_.store(std::max<int64_t>(0, bytes));
    if (mode_ != Mode::Background) ApplyLimit();
}

bool PrefsWriter::Close() {
    if (closed_) return pending_.empty();
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        thread_.join();
    } else if (ok_) {
        std::lock_guard commit(commitMutex_);
        Cycle(true);
    }
    closed_ = true;
    if (pending_.empty()) return true;
    size_t lost = 0;
    for (const Pending& p : pending_) lost += p.changes.size() + (p.clearAll ? 1 : 0);
    Debug::LogError("PlayerPrefs: " + std::to_string(lost) + " change(s) could not be saved to " +
                    where_ + " (" + lastError_ + ") and are lost");
    return false;
}

PrefsWriter::Stats PrefsWriter::stats() const {
    Stats s;
    s.transactions = transactions_.load();
    s.writes = writes_.load();
    s.failedAttempts = failedAttempts_.load();
    s.maxLagUs = maxLagUs_.load();
    s.writesOverBound = writesOverBound_.load();
    return s;
}

void PrefsWriter::Run() {
    NameThisThread("prefs-writer");
    std::unique_lock lock(mutex_);
    const auto urgent = [&] { return stop_; };
    const auto woken = [&] { return urgent() || wake_.load(); };
    Clock::time_point lastWrite{};
    for (;;) {
        if (Clock::now() - lastWrite < kStayAwake) {
            work_.wait_for(lock, kPoll, urgent);
        } else {
            idle_.store(true);
            if (failing_) {
                // Changes a failed commit left wait for a retry even when nothing new comes.
                work_.wait_until(lock, lastAttempt_.load() + kRetryInterval, woken);
            } else {
                work_.wait(lock, woken);
            }
            idle_.store(false);
            // The rest of the frame's writes join this batch.
            if (!urgent()) work_.wait_for(lock, kGather, urgent);
        }
        const bool stopping = stop_;
        lock.unlock();
        // Before taking the queue: a write after this is seen next time. An exchange, so that
        // the writes that set the flag are visible to Take().
        wake_.exchange(false);
        {
            std::lock_guard commit(commitMutex_);
            if (Cycle(stopping)) lastWrite = Clock::now();
        }
        lock.lock();
        if (stopping) return;
    }
}

bool PrefsWriter::Take() {
    Batch* newestFirst = queue_.exchange(nullptr, std::memory_order_acquire);
    Batch* batch = nullptr;  // oldest first
    while (newestFirst) {
        Batch* older = newestFirst->next;
        newestFirst->next = batch;
        batch = newestFirst;
        newestFirst = older;
    }
    const bool any = batch != nullptr;
    while (batch) {
        // While commits fail, the writes after the failed one wait as one: memory stays
        // bounded by the keys, not by the number of writes.
        if (!failing_ || pending_.size() < 2) pending_.emplace_back();
        Pending& p = pending_.back();
        if (batch->clearAll) {
            p.changes.clear();
            p.clearAll = true;
        }
        for (Change& c : batch->changes) p.changes[std::move(c.key)] = std::move(c.value);
        p.writtenAt.push_back(batch->at);
        p.lastSeq = batch->seq;
        delete std::exchange(batch, batch->next);
    }
    return any;
}

bool PrefsWriter::Cycle(bool retry) {
    if (!ok_) return false;
    const bool fresh = Take();
    if (pending_.empty()) return fresh;
    if (!fresh && !retry && Clock::now() - lastAttempt_.load() < kRetryInterval) return false;
    ApplyLimit();
    lastAttempt_.store(Clock::now());
    std::string error;
    if (Transaction(pending_.size(), error)) {
        Committed(pending_.size());
        ReportRecovered();
        return fresh;
    }
    failedAttempts_.fetch_add(1);
    // Whatever came before the write that fails still goes in, in order.
    if (pending_.size() > 1) {
        std::string ignored;
        while (!pending_.empty() && Transaction(1, ignored)) Committed(1);
        if (pending_.empty()) {
            ReportRecovered();
            return fresh;
        }
    }
    ReportFailure(error);
    return fresh;
}

void PrefsWriter::Committed(size_t count) {
    const auto done = Clock::now();
    uint64_t late = 0, writes = 0;
    int64_t maxLag = maxLagUs_.load();
    for (size_t i = 0; i < count; ++i) {
        for (const auto at : pending_.front().writtenAt) {
            const auto lag = done - at;
            if (lag > kDurableWithin) ++late;
            maxLag = std::max<int64_t>(
                maxLag, std::chrono::duration_cast<std::chrono::microseconds>(lag).count());
        }
        writes += pending_.front().writtenAt.size();
        committed_.store(pending_.front().lastSeq, std::memory_order_release);
        pending_.pop_front();
    }
    maxLagUs_.store(maxLag);
    writesOverBound_.fetch_add(late);
    writes_.fetch_add(writes);
    transactions_.fetch_add(1);
}

bool PrefsWriter::Transaction(size_t count, std::string& error) {
    // One statement per key however often it was written: a writer that fell behind catches up.
    bool clearAll = false;
    std::map<std::string_view, const std::optional<PrefsValue>*> newest;
    for (size_t i = 0; i < count; ++i) {
        const Pending& p = pending_[i];
        if (p.clearAll) {
            newest.clear();
            clearAll = true;
        }
        for (const auto& [key, value] : p.changes) newest[key] = &value;
    }
    if (!clearAll && newest.size() == 1) {
        // One statement is a transaction of its own, and cheaper without BEGIN and COMMIT
        // around it (inside them SQLite keeps a statement journal for an upsert). When another
        // connection wrote since its snapshot it fails at once rather than waiting: run it again
        // on a fresh one.
        const auto& [key, value] = *newest.begin();
        int rc = SQLITE_BUSY_SNAPSHOT;
        for (int attempt = 0; attempt < 10 && rc == SQLITE_BUSY_SNAPSHOT; ++attempt)
            rc = *value ? Upsert(key, **value) : Remove(key);
        if (rc == SQLITE_DONE) return true;
        error = sqlite3_errmsg(db_);
        return false;
    }
    bool ok = Step(begin_) == SQLITE_DONE;
    if (ok && clearAll) {
        ok = sqlite3_step(clear_) == SQLITE_DONE;
        sqlite3_reset(clear_);
    }
    for (auto it = newest.begin(); ok && it != newest.end(); ++it) {
        const std::optional<PrefsValue>& value = *it->second;
        ok = (value ? Upsert(it->first, *value) : Remove(it->first)) == SQLITE_DONE;
    }
    if (ok) ok = Step(commit_) == SQLITE_DONE;
    if (!ok) {
        // The error of the failed step, not the one of the rollback.
        error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    }
    return ok;
}

void PrefsWriter::ApplyLimit() {
    const int64_t bytes = limitBytes_.exchange(-1);
    if (bytes < 0) return;
    int64_t pageSize = 4096;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        pageSize = std::max<int64_t>(1, sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    const int64_t pages = bytes == 0 ? 4294967294LL : std::max<int64_t>(1, bytes / pageSize);
    Exec(db_, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}

int PrefsWriter::Upsert(std::string_view key, const PrefsValue& value) {
    BindKey(upsert_, key);
    BindValue(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    return rc;
}

int PrefsWriter::Remove(std::string_view key) {
    BindKey(remove_, key);
    const int rc = sqlite3_step(remove_);
    sqlite3_reset(remove_);
    return rc;
}

void PrefsWriter::ReportFailure(const std::string& error) {
    lastError_ = error;
    if (failing_) return;
    failing_ = true;
    Debug::LogError("PlayerPrefs: cannot save to " + where_ + " (" + error +
                    "); changes are kept in memory for this run and saved once writing works "
                    "again");
}

void PrefsWriter::ReportRecovered() {
    if (!failing_) return;
    failing_ = false;
    Debug::Log("PlayerPrefs: saving to " + where_ + " works again");
}

}  // namespace engine
