#pragma once
// --frame-stats FILE: the time each frame took, so the real game can be measured windowed or
// headless. One line per frame (milliseconds: update = the engine's frame without its render
// pass, render = the render pass, swap = presenting the window, 0 headless), then a summary
// with median, p99 and max of each, which is also printed when the run ends.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace app {

class FrameStats {
public:
    FrameStats() = default;
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // False, with the reason in `error`, when the file cannot be written.
    bool Open(const std::string& path, std::string& error);
    // Seconds of one frame.
    void Record(double update, double render, double swap);

    struct Figures {
        double median = 0, p99 = 0, max = 0;  // milliseconds
    };
    struct Summary {
        int64_t frames = 0;
        Figures update, render, swap, frame;  // frame = update + render + swap
    };
    Summary Summarise() const;
    // Appends the summary to the file, closes it and returns the summary's text.
    std::string Finish();

    static Figures Of(std::vector<double> ms);

private:
    std::FILE* file_ = nullptr;
    std::vector<double> update_, render_, swap_, frame_;
};

}  // namespace app
