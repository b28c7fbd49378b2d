// Cost of a preference write, and how long a write can stall the frame thread.
//
//   bench_prefs                 both measurements; the stall run takes about 50 s
//   bench_prefs --realtime      the stall run at the game's real cadence (about 400 s)
//
// 1. PlayerPrefs::SetInt against a bare prepared SQLite upsert with the same durability
//    settings (WAL, synchronous=NORMAL, no automatic checkpoints; the bare loop checkpoints
//    every 1000 writes outside the timed region). Target: at most 1.5 times the bare upsert.
//
// 2. Frame stall: 20,000 writes at a steady cadence while the background checkpointer runs,
//    each write timed on its own. The game writes about 50 times a second at most; the default
//    run compresses the wall time 8-fold (400 writes a second) and shortens the checkpoint
//    interval by the same factor (1 s -> 125 ms), so each checkpoint covers as many writes as
//    in the game. The fsyncs themselves do not get faster, so the compressed run is the harsher
//    one. Target: p99.9 at most 1 ms. A counting VFS also reports on which thread every fsync
//    ran: none should run on the writing thread.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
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

std::atomic<std::thread::id> g_writerThread;
std::atomic<uint64_t> g_syncsOnWriter{0};
std::atomic<uint64_t> g_syncsElsewhere{0};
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
int CfSync(sqlite3_file* f, int flags) {
    (std::this_thread::get_id() == g_writerThread.load() ? g_syncsOnWriter : g_syncsElsewhere)++;
    return Real(f)->pMethods->xSync(Real(f), flags);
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

bool g_realtime = false;

struct StallResult {
    double p50 = 0, p99 = 0, p999 = 0, max = 0;  // microseconds
    int over1ms = 0;
    int over1msWaited = 0;  // of those, writes that waited for the checkpointer's lock
    int writes = 0;
    double rate = 0;
    uint64_t checkpoints = 0, walRestarts = 0, lockWaits = 0, syncsOnWriter = 0, syncsElsewhere = 0;
};
StallResult g_stall;

void BM_FrameStall(benchmark::State& state) {
    const int kWrites = 20000;
    const double rate = g_realtime ? 50.0 : 400.0;
    const auto interval = std::chrono::milliseconds(g_realtime ? 1000 : 125);
    TempStoreDir dir;
    for (auto _ : state) {
        PlayerPrefs::SetCheckpointInterval(interval);
        PlayerPrefs::Open(dir.path + "/prefs.db");
        const auto keys = Keys(30);
        std::vector<double> micros;
        micros.reserve(kWrites);
        g_writerThread = std::this_thread::get_id();
        g_syncsOnWriter = 0;
        g_syncsElsewhere = 0;
        int over1msWaited = 0;
        uint64_t lastWaits = PlayerPrefs::GetCheckpointStats().lockWaits;
        const auto start = Clock::now();
        const auto period = std::chrono::duration<double>(1.0 / rate);
        for (int i = 0; i < kWrites; ++i) {
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(period * i));
            const std::string& key = keys[i % keys.size()];
            const auto t0 = Clock::now();
            switch (i % 3) {
                case 0:
                    PlayerPrefs::SetInt(key, i);
                    break;
                case 1:
                    PlayerPrefs::SetFloat(key, static_cast<float>(i) * 0.5f);
                    break;
                default:
                    PlayerPrefs::SetString(key, "value " + std::to_string(i));
                    break;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            const uint64_t waits = PlayerPrefs::GetCheckpointStats().lockWaits;  // untimed
            if (micros.back() > 1000.0 && waits != lastWaits) ++over1msWaited;
            lastWaits = waits;
        }
        const auto stats = PlayerPrefs::GetCheckpointStats();
        const uint64_t onWriter = g_syncsOnWriter.load();
        const uint64_t elsewhere = g_syncsElsewhere.load();
        g_writerThread = std::thread::id();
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
        g_stall.over1msWaited = over1msWaited;
        g_stall.writes = kWrites;
        g_stall.rate = rate;
        g_stall.checkpoints = stats.checkpoints;
        g_stall.walRestarts = stats.walRestarts;
        g_stall.lockWaits = stats.lockWaits;
        g_stall.syncsOnWriter = onWriter;
        g_stall.syncsElsewhere = elsewhere;
        state.counters["p50_us"] = g_stall.p50;
        state.counters["p99_us"] = g_stall.p99;
        state.counters["p99.9_us"] = g_stall.p999;
        state.counters["max_us"] = g_stall.max;
        state.counters["over_1ms"] = g_stall.over1ms;
        state.counters["checkpoints"] = static_cast<double>(stats.checkpoints);
        state.counters["lock_waits"] = static_cast<double>(stats.lockWaits);
        state.counters["fsyncs_on_writer"] = static_cast<double>(onWriter);
        state.counters["fsyncs_elsewhere"] = static_cast<double>(elsewhere);
    }
}
BENCHMARK(BM_FrameStall)->Iterations(1)->Unit(benchmark::kSecond);

// Keeps the console output and remembers the time per iteration of each run.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration)
                nsPerOp[r.benchmark_name()] = r.real_accumulated_time * 1e9 / r.iterations;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nsPerOp;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--realtime") == 0) {
            g_realtime = true;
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
    auto find = [&](const std::string& prefix) {
        auto it = reporter.nsPerOp.begin();
        while (it != reporter.nsPerOp.end() && it->first.rfind(prefix, 0) != 0) ++it;
        return it;
    };
    const auto prefs = find("BM_PlayerPrefsSetInt");
    const auto raw = find("BM_RawPreparedUpsert");
    if (prefs != reporter.nsPerOp.end() && raw != reporter.nsPerOp.end()) {
        const double ratio = prefs->second / raw->second;
        std::printf(
            "PlayerPrefs::SetInt %.2f us, bare prepared upsert %.2f us: ratio %.2fx "
            "(target <= 1.5x) %s\n",
            prefs->second / 1000, raw->second / 1000, ratio, ratio <= 1.5 ? "OK" : "OVER");
    }
    if (g_stall.writes > 0) {
        std::printf(
            "Frame stall: %d writes at %.0f/s%s: p50 %.1f us, p99 %.1f us, p99.9 %.1f us, "
            "max %.1f us, %d over 1 ms (%d of them waited for the checkpointer's lock); p99.9 "
            "target <= 1000 us %s\n",
            g_stall.writes, g_stall.rate, g_realtime ? "" : " (8x compressed)", g_stall.p50,
            g_stall.p99, g_stall.p999, g_stall.max, g_stall.over1ms, g_stall.over1msWaited,
            g_stall.p999 <= 1000.0 ? "OK" : "OVER");
        std::printf(
            "  background checkpoints %llu (log restarted there %llu); writes that waited for "
            "its lock %llu; fsyncs on the writing thread %llu, on other threads %llu\n",
            static_cast<unsigned long long>(g_stall.checkpoints),
            static_cast<unsigned long long>(g_stall.walRestarts),
            static_cast<unsigned long long>(g_stall.lockWaits),
            static_cast<unsigned long long>(g_stall.syncsOnWriter),
            static_cast<unsigned long long>(g_stall.syncsElsewhere));
    }
    return 0;
}
