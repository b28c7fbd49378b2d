#pragma once
// The process's resident memory, for the benchmarks that check it stays flat over many runs.
#include <fstream>
#include <string>

namespace benchsupport {

// VmRSS of /proc/self/status in kB; -1 where it cannot be read.
inline long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::getline(in, key);
    }
    return -1;
}

}  // namespace benchsupport
