/*
 * Answers questions about memory size and device names from chains of sources, each tried when the
 * one before has nothing usable. systemMemorySize takes the override, then the cached result, and
 * calls Measure only when neither is there; the names are looked up afresh at each call. The
 * overrides and the cached size share one State. Its mutex is held while Measure runs, so Measure
 * must not call anything that locks it again.
 */
#include "engine/platform/SystemInfo.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::optional<int> measured;  // cached: /proc does not change while we run
    // 0 stands for no override, which is why the setter refuses values below 1.
    int override = 0;
    std::string nameOverride;
};

// Built on first use, so that code running during static initialisation finds the mutex and the
// strings ready.
State& S() {
    static State s;
    return s;
}

StaticReset::Entry g_reset{"SystemInfo", [] {
                               std::lock_guard lock(S().mutex);
                               S().measured.reset();
                               S().override = 0;
                               S().nameOverride.clear();
                           }};

std::string Trim(std::string s) {
    const char* ws = " \t\r\n";
    // With nothing but blanks, find_first_not_of gives npos and this erase empties the string; in
    // the next one npos + 1 wraps to 0, which is a valid position in an empty string.
    s.erase(0, s.find_first_not_of(ws));
    s.erase(s.find_last_not_of(ws) + 1);
    return s;
}

std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return Trim(line);
}

// Placeholder strings firmware writes when it has nothing to say.
bool Meaningful(const std::string& s) {
    return !s.empty() && s != "To be filled by O.E.M." && s != "Default string" &&
           s != "System Product Name" && s != "System manufacturer";
}

int Measure() {
#ifdef __EMSCRIPTEN__
    // The browser tells its device's memory in whole gigabytes, capped at 8 (Chromium only).
    const int browserMb = EM_ASM_INT({ return navigator.deviceMemory ? navigator.deviceMemory * 1024 : 0; });
    if (browserMb > 0) return browserMb;
    Debug::Log("SystemInfo: the browser does not tell the memory size; reporting 2048 MB");
    return 2048;
#endif
    int mb = SystemInfo::ReadMemInfoMegabytes("/proc/meminfo");
    if (mb > 0) return mb;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // The product is computed in 64 bits, as it can exceed a 32-bit long, and half a megabyte is
    // added before the shift to round to the nearest: 1000000 pages of 4096 bytes give 3906 MB.
    if (pages > 0 && pageSize > 0)
        return static_cast<int>((static_cast<int64_t>(pages) * pageSize + (1 << 19)) >> 20);
    Debug::LogWarning("SystemInfo: the memory size of this machine is unknown; reporting 0 MB");
    return 0;
}

}  // namespace

int SystemInfo::ReadMemInfoMegabytes(const std::string& path) {
    std::ifstream in(path);
    if (!in) return -1;
    std::string line;
    constexpr std::string_view kKey = "MemTotal:";
    while (std::getline(in, line)) {
        // The key counts only at the start of a line, and the first line that has it decides the
        // result, valid or not.
        if (line.compare(0, kKey.size(), kKey) != 0) continue;
        const char* begin = line.c_str() + kKey.size();
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE
        // would look like a failure.
        errno = 0;
        long long kb = std::strtoll(begin, &end, 10);
        if (end == begin || errno == ERANGE || kb <= 0) return -1;
        std::string unit = Trim(end);
        if (unit != "kB") return -1;
        // Adding half of 1024 rounds to the nearest: 1535 kB gives 1 MB and 1536 kB gives 2 MB.
        // Below 512 kB the result is 0 and counts as invalid.
        long long mb = (kb + 512) / 1024;
        if (mb <= 0 || mb > INT32_MAX) return -1;
        return static_cast<int>(mb);
    }
    return -1;
}

int SystemInfo::systemMemorySize() {
    std::lock_guard lock(S().mutex);
    if (S().override > 0) return S().override;
    // A result of 0 is cached as well, so the warning in Measure does not come back at each call.
    if (!S().measured) S().measured = Measure();
    return *S().measured;
}

void SystemInfo::SetSystemMemorySizeOverride(int megabytes) {
    if (megabytes <= 0) {
        Debug::LogError("SystemInfo: refused memory size override of " + std::to_string(megabytes) +
                        " MB (must be at least 1)");
        return;
    }
    std::lock_guard lock(S().mutex);
    S().override = megabytes;
}

void SystemInfo::SetDeviceNameOverride(std::string name) {
    std::lock_guard lock(S().mutex);
    S().nameOverride = std::move(name);
}

void SystemInfo::ClearSystemMemorySizeOverride() {
    std::lock_guard lock(S().mutex);
    S().override = 0;
}

std::string SystemInfo::deviceModel() {
    std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    // The product name decides: a vendor without a usable product is passed over for the
    // architecture.
    if (Meaningful(product)) return Meaningful(vendor) ? product + " (" + vendor + ")" : product;
    utsname u{};
    if (uname(&u) == 0) return std::string("Generic ") + u.machine;
    return "Unknown";
}

std::string SystemInfo::deviceName() {
    {
        // The lock ends with this block, before the system is asked for the host name.
        std::lock_guard lock(S().mutex);
        if (!S().nameOverride.empty()) return S().nameOverride;
    }
    char host[256] = {};
    // One byte of the zeroed buffer is held back, so a name that fills the rest still ends in a
    // zero.
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') return host;
    return "localhost";
}

}  // namespace engine
