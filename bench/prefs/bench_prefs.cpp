// Cost of a preference write, and how long a write can stall the frame thread.
//
//   bench_prefs                      everything; the stall run takes 400 s
//   bench_prefs --stall-seconds=S    a stall run of S seconds (for a quick look while working)
//   bench_prefs --benchmark_filter=Raw|SetInt   only the cost of a write
//
// 1. Cost of a write, against a bare prepared SQLite upsert in autocommit (WAL,
//    synchronous=NORMAL, no automatic checkpoints; the bare loop checkpoints every 1000
//    writes outside the timed region), whose write is in the log when the call returns:
//    - PlayerPrefs::SetInt then Save(): the same durability when the call returns (Save
//      commits it on the calling thread). Target: at most 1.5 times the bare upsert. Run with
//      --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true on a shared
//      machine: the ratio is the median of the repetitions.
//    - PlayerPrefs::SetInt alone: what the frame thread pays; durable within
//      PlayerPrefs::kDurableWithin, committed in batches by the writer thread.
//
// 2. Frame stall: the game's real cadence, 50 writes a second for 400 s (20,000 writes: ints,
//    floats, strings and every tenth a SetTogether of four keys, as a purchase writes), with
//    the writer and checkpoint threads running, each write timed on its own. Targets: p99.9 at
//    most 1 ms, no write over 3 ms. A counting VFS reports on which thread every fsync ran:
//    none may run on the frame thread (the writer's and the checkpointer's are counted apart,
//    with the longest of each). Each write over 1 ms is put down to its cause by the
//    thread's context switches during the call: involuntary (the scheduler took the processor
//    away; another program's load) or voluntary (the call itself waited for something). The
//    writer's figures show the other side of the promise: the longest time from a write to
//    its commit, against the bound (PlayerPrefs::kDurableWithin).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using engine::PlayerPrefs;

// --- A VFS that counts fsyncs by thread and forwards everything to the default VFS. -------

std::atomic<std::thread::id> g_frameThread;
// fsyncs by the thread that ran them: count and longest.
enum SyncThread { kFrame, kWriter, kCheckpointer, kOther, kSyncThreads };
constexpr const char* kSyncThreadNames[kSyncThreads] = {"frame", "writer", "checkpointer",
                                                        "other"};
std::atomic<uint64_t> g_syncs[kSyncThreads];
std::atomic<int64_t> g_longestSyncUs[kSyncThreads];
sqlite3_vfs* g_realVfs = nullptr;
sqlite3_vfs g_countingVfs;

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct in the same allocation
};
sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<CountingFile*>(f)->real;
}

int CfClose(sqlite3_file* f) {
    const int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    return rc;
}
int CfRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return Real(f)->pMethods->xRead(Real(f), b, n, o);
}
int CfWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int CfTruncate(sqlite3_file* f, sqlite3_int64 s) {
    return Real(f)->pMethods->xTruncate(Real(f), s);
}
SyncThread ThisSyncThread() {
    if (std::this_thread::get_id() == g_frameThread.load()) return kFrame;
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (std::strcmp(name, "prefs-writer") == 0) return kWriter;
    if (std::strcmp(name, "prefs-ckpt") == 0) return kCheckpointer;
    return kOther;
}
int CfSync(sqlite3_file* f, int flags) {
    const SyncThread who = ThisSyncThread();
    const auto t0 = Clock::now();
    const int rc = Real(f)->pMethods->xSync(Real(f), flags);
    const int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
    g_syncs[who]++;
    int64_t longest = g_longestSyncUs[who].load();
    while (us > longest && !g_longestSyncUs[who].compare_exchange_weak(longest, us)) {
    }
    return rc;
}
int CfFileSize(sqlite3_file* f, sqlite3_int64* s) {
    return Real(f)->pMethods->xFileSize(Real(f), s);
}
int CfLock(sqlite3_file* f, int l) {
    return Real(f)->pMethods->xLock(Real(f), l);
}
int CfUnlock(sqlite3_file* f, int l) {
    return Real(f)->pMethods->xUnlock(Real(f), l);
}
int CfCheckReservedLock(sqlite3_file* f, int* r) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
}
int CfFileControl(sqlite3_file* f, int op, void* a) {
    return Real(f)->pMethods->xFileControl(Real(f), op, a);
}
int CfSectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int CfDeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int CfShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, p);
}
int CfShmLock(sqlite3_file* f, int off, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), off, n, flags);
}
void CfShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int CfShmUnmap(sqlite3_file* f, int del) {
    return Real(f)->pMethods->xShmUnmap(Real(f), del);
}
int CfFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return Real(f)->pMethods->xFetch(Real(f), o, n, p);
}
int CfUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return Real(f)->pMethods->xUnfetch(Real(f), o, p);
}

const sqlite3_io_methods g_countingMethods = {
    3,
    CfClose,
    CfRead,
    CfWrite,
    CfTruncate,
    CfSync,
    CfFileSize,
    CfLock,
    CfUnlock,
    CfCheckReservedLock,
    CfFileControl,
    CfSectorSize,
    CfDeviceCharacteristics,
    CfShmMap,
    CfShmLock,
    CfShmBarrier,
    CfShmUnmap,
    CfFetch,
    CfUnfetch,
};

int CvOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* cf = reinterpret_cast<CountingFile*>(f);
    cf->real = reinterpret_cast<sqlite3_file*>(cf + 1);
    cf->base.pMethods = nullptr;
    const int rc = g_realVfs->xOpen(g_realVfs, name, cf->real, flags, outFlags);
    if (cf->real->pMethods) cf->base.pMethods = &g_countingMethods;
    return rc;
}

void InstallCountingVfs() {
    g_realVfs = sqlite3_vfs_find(nullptr);
    g_countingVfs = *g_realVfs;
    g_countingVfs.zName = "counting";
    g_countingVfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_realVfs->szOsFile;
    g_countingVfs.xOpen = CvOpen;
    sqlite3_vfs_register(&g_countingVfs, 1);
}

// --- Helpers ---------------------------------------------------------------------------------

struct TempStoreDir {
    TempStoreDir() {
        std::string t = (fs::temp_directory_path() / "morphway-bench-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempStoreDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("key" + std::to_string(i));
    return keys;
}

// --- 1. Cost of a write ----------------------------------------------------------------------

void BM_PlayerPrefsSetInt(benchmark::State& state) {
    TempStoreDir dir;
    PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(1000));
    PlayerPrefs::Open(dir.path + "/prefs.db");
    const auto keys = Keys(64);
    int i = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt(keys[i & 63], i);
        ++i;
    }
    PlayerPrefs::Close();
}
BENCHMARK(BM_PlayerPrefsSetInt)->MinTime(2.0);

void BM_PlayerPrefsSetIntSaved(benchmark::State& state) {
    TempStoreDir dir;
    PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(1000));
    PlayerPrefs::Open(dir.path + "/prefs.db");
    const auto keys = Keys(64);
    int i = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt(keys[i & 63], i);
        if (!PlayerPrefs::Save()) state.SkipWithError("Save failed");
        ++i;
    }
    PlayerPrefs::Close();
}
BENCHMARK(BM_PlayerPrefsSetIntSaved)->MinTime(2.0);

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
}

void BM_RawPreparedUpsert(benchmark::State& state) {
    TempStoreDir dir;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir.path + "/raw.db").c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=NORMAL");
    Exec(db,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK "
         "(typeof(value) IN ('integer', 'real', 'text'))) WITHOUT ROWID");
    sqlite3_wal_autocheckpoint(db, 0);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    const auto keys = Keys(64);
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i & 63];
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert, 2, i);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(upsert);
        if (++i % 1000 == 0) {
            state.PauseTiming();
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            state.ResumeTiming();
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close_v2(db);
}
BENCHMARK(BM_RawPreparedUpsert)->MinTime(2.0);

// --- 2. Frame stall --------------------------------------------------------------------------

constexpr double kRate = 50.0;  // writes a second, the game's busiest
double g_stallSeconds = 400.0;

struct StallResult {
    double p50 = 0, p99 = 0, p999 = 0, max = 0;  // microseconds
    int over1ms = 0, over3ms = 0;
    int over1msPreempted = 0;  // of those over 1 ms: the scheduler switched the thread out
    int over1msWaited = 0;     // of those over 1 ms: the call itself blocked
    int writes = 0;
    double maxSaveMs = 0;
    int saves = 0;
    PlayerPrefs::Stats stats;
    uint64_t syncs[kSyncThreads] = {};
    int64_t longestSyncUs[kSyncThreads] = {};
};
StallResult g_stall;

struct Switches {
    long voluntary = 0, involuntary = 0;
};
Switches ThreadSwitches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {u.ru_nvcsw, u.ru_nivcsw};
}

void BM_FrameStall(benchmark::State& state) {
    const int writes = std::max(1, static_cast<int>(g_stallSeconds * kRate));
    TempStoreDir dir;
    for (auto _ : state) {
        PlayerPrefs::SetCheckpointInterval(std::chrono::milliseconds(1000));
        PlayerPrefs::Open(dir.path + "/prefs.db");
        const auto keys = Keys(30);
        std::vector<double> micros;
        micros.reserve(writes);
        int preempted = 0, waited = 0, saves = 0;
        double maxSaveMs = 0;
        g_frameThread = std::this_thread::get_id();
        for (int t = 0; t < kSyncThreads; ++t) {
            g_syncs[t] = 0;
            g_longestSyncUs[t] = 0;
        }
        const auto start = Clock::now();
        const auto period = std::chrono::duration<double>(1.0 / kRate);
        for (int i = 0; i < writes; ++i) {
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(period * i));
            const std::string& key = keys[i % keys.size()];
            const std::string text = "value " + std::to_string(i);
            const Switches before = ThreadSwitches();
            const auto t0 = Clock::now();
            if (i % 10 == 9) {
                PlayerPrefs::SetTogether({{"UserCash", i},
                                          {"UpgradeFactor_Car", 1.0f + static_cast<float>(i)},
                                          {"SpeedLevel_Car", i / 10},
                                          {"UpgradePrice_Car", i * 3}});
            } else if (i % 3 == 0) {
                PlayerPrefs::SetInt(key, i);
            } else if (i % 3 == 1) {
                PlayerPrefs::SetFloat(key, static_cast<float>(i) * 0.5f);
            } else {
                PlayerPrefs::SetString(key, text);
            }
            const auto t1 = Clock::now();
            const Switches after = ThreadSwitches();
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (micros.back() > 1000.0) {
                if (after.voluntary != before.voluntary) ++waited;
                if (after.involuntary != before.involuntary) ++preempted;
            }
            if (i % 1000 == 999) {  // a pause every 20 s: Save() waits, by design
                const auto s0 = Clock::now();
                if (!PlayerPrefs::Save()) state.SkipWithError("Save failed");
                maxSaveMs =
                    std::max(maxSaveMs,
                             std::chrono::duration<double, std::milli>(Clock::now() - s0).count());
                ++saves;
            }
        }
        for (int t = 0; t < kSyncThreads; ++t) {
            g_stall.syncs[t] = g_syncs[t].load();
            g_stall.longestSyncUs[t] = g_longestSyncUs[t].load();
        }
        g_frameThread = std::thread::id();
        PlayerPrefs::Save();
        g_stall.stats = PlayerPrefs::GetStats();
        PlayerPrefs::Close();

        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double q) {
            return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
        };
        g_stall.p50 = at(0.50);
        g_stall.p99 = at(0.99);
        g_stall.p999 = at(0.999);
        g_stall.max = sorted.back();
        g_stall.over1ms = static_cast<int>(
            std::count_if(sorted.begin(), sorted.end(), [](double us) { return us > 1000.0; }));
        g_stall.over3ms = static_cast<int>(
            std::count_if(sorted.begin(), sorted.end(), [](double us) { return us > 3000.0; }));
        g_stall.over1msPreempted = preempted;
        g_stall.over1msWaited = waited;
        g_stall.writes = writes;
        g_stall.saves = saves;
        g_stall.maxSaveMs = maxSaveMs;
        state.counters["p50_us"] = g_stall.p50;
        state.counters["p99_us"] = g_stall.p99;
        state.counters["p99.9_us"] = g_stall.p999;
        state.counters["max_us"] = g_stall.max;
        state.counters["over_1ms"] = g_stall.over1ms;
        state.counters["fsyncs_on_frame"] = static_cast<double>(g_stall.syncs[kFrame]);
        state.counters["commit_lag_max_ms"] =
            static_cast<double>(g_stall.stats.maxCommitLagUs) / 1000.0;
    }
}
BENCHMARK(BM_FrameStall)->Iterations(1)->Unit(benchmark::kSecond);

// Keeps the console output and remembers the time per iteration of each run: the median of
// the repetitions (--benchmark_repetitions=N, best with --benchmark_enable_random_interleaving
// on a shared machine, so that both sides of a ratio see the same load).
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration) {
                auto& all = samples_[r.run_name.function_name];
                all.push_back(r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations));
                std::sort(all.begin(), all.end());
                nsPerOp[r.run_name.function_name] = all[all.size() / 2];
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerOp;

private:
    std::map<std::string, std::vector<double>> samples_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const char* flag = "--stall-seconds=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            char* end = nullptr;
            const double seconds = std::strtod(argv[i] + std::strlen(flag), &end);
            if (end == argv[i] + std::strlen(flag) || *end != '\0' || !(seconds > 0) ||
                seconds > 86400) {
                std::fprintf(stderr,
                             "bench_prefs: --stall-seconds wants seconds in (0, 86400], got %s\n",
                             argv[i] + std::strlen(flag));
                return 2;
            }
            g_stallSeconds = seconds;
        } else {
            args.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(args.size());
    engine::Debug::SetConsole(true);
    InstallCountingVfs();
    benchmark::Initialize(&n, args.data());
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    auto find = [&](const std::string& name) { return reporter.nsPerOp.find(name); };
    const auto frame = find("BM_PlayerPrefsSetInt");
    const auto saved = find("BM_PlayerPrefsSetIntSaved");
    const auto raw = find("BM_RawPreparedUpsert");
    const auto none = reporter.nsPerOp.end();
    if (saved != none && raw != none) {
        const double ratio = saved->second / raw->second;
        std::printf(
            "Same durability (in the log on return), median of the repetitions: SetInt+Save %.2f "
            "us, bare prepared upsert %.2f us: ratio %.2fx (target <= 1.5x) %s\n",
            saved->second / 1000, raw->second / 1000, ratio, ratio <= 1.5 ? "OK" : "OVER");
    }
    if (frame != none && raw != none) {
        std::printf(
            "Frame thread: SetInt %.2f us (durable within %lld ms), %.1fx less than the bare "
            "upsert\n",
            frame->second / 1000, static_cast<long long>(PlayerPrefs::kDurableWithin.count()),
            raw->second / frame->second);
    }
    if (g_stall.writes > 0) {
        const auto& st = g_stall.stats;
        const bool stallOk = g_stall.p999 <= 1000.0 && g_stall.over3ms == 0;
        std::printf(
            "Frame stall, real time: %d writes at %.0f/s over %.0f s: p50 %.1f us, p99 %.1f us, "
            "p99.9 %.1f us, max %.1f us; %d over 1 ms (%d preempted by the scheduler, %d "
            "waited), %d over 3 ms; target p99.9 <= 1000 us and none over 3 ms: %s\n",
            g_stall.writes, kRate, g_stall.writes / kRate, g_stall.p50, g_stall.p99, g_stall.p999,
            g_stall.max, g_stall.over1ms, g_stall.over1msPreempted, g_stall.over1msWaited,
            g_stall.over3ms, stallOk ? "OK" : "OVER");
        std::printf("  fsyncs on the frame thread %llu (target 0: %s); by thread, count (longest):",
                    static_cast<unsigned long long>(g_stall.syncs[kFrame]),
                    g_stall.syncs[kFrame] == 0 ? "OK" : "OVER");
        for (int t = 0; t < kSyncThreads; ++t)
            std::printf(" %s %llu (%.1f ms)", kSyncThreadNames[t],
                        static_cast<unsigned long long>(g_stall.syncs[t]),
                        g_stall.longestSyncUs[t] / 1000.0);
        std::printf("\n");
        std::printf(
            "  writer: %llu writes in %llu transactions, longest write-to-commit %.1f ms, %llu "
            "later than the %lld ms bound (%s), %llu failed commits; checkpoints %llu (log "
            "restarted there %llu); lock waits %llu; Save() at %d pauses: longest %.2f ms\n",
            static_cast<unsigned long long>(st.writesCommitted),
            static_cast<unsigned long long>(st.transactions), st.maxCommitLagUs / 1000.0,
            static_cast<unsigned long long>(st.writesOverBound),
            static_cast<long long>(PlayerPrefs::kDurableWithin.count()),
            st.writesOverBound == 0 ? "OK" : "OVER",
            static_cast<unsigned long long>(st.failedCommits),
            static_cast<unsigned long long>(st.checkpoints),
            static_cast<unsigned long long>(st.walRestarts),
            static_cast<unsigned long long>(st.lockWaits), g_stall.saves, g_stall.maxSaveMs);
    }
    return 0;
}
