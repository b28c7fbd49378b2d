#pragma once
// What the device offers: memory size and names. The memory size decides whether the heavier
// ad network starts, so it can be overridden (`--ram-mb`) to try a low-memory device here.
#include <string>

namespace engine {

class SystemInfo {
public:
    // Physical memory in MB: the override when set, else MemTotal of /proc/meminfo (read once),
    // else the kernel's page count; 0 when nothing tells.
    static int systemMemorySize();
    // `megabytes` > 0 replaces the measured size until cleared; other values are refused with
    // an error line and change nothing.
    static void SetSystemMemorySizeOverride(int megabytes);
    static void ClearSystemMemorySizeOverride();

    // Maker and product of the machine ("Product (Vendor)"), else the processor architecture.
    static std::string deviceModel();
    // The host name given to this machine, or the override when one is set (a run that must
    // give the same bytes on every machine pins it; an empty name clears it).
    static std::string deviceName();
    static void SetDeviceNameOverride(std::string name);

    // MemTotal of a meminfo-format file in MB (rounded to the nearest MB); -1 when the file is
    // missing or has no valid MemTotal line.
    static int ReadMemInfoMegabytes(const std::string& path);
};

}  // namespace engine
