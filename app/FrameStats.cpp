/*
 * Keeps four parallel series of frame times in milliseconds and reduces them to median, p99 and
 * maximum. Open comes before Record if the frame lines are to reach a file; without one the series
 * are still kept and Finish still returns its text.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace app {

// Closes the file if Finish never ran; Finish nulls the pointer, so it is not closed twice.
FrameStats::~FrameStats() {
    if (file_) std::fclose(file_);
}

// Mode "w" empties an existing file.
bool FrameStats::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    std::fputs("# frame update_ms render_ms swap_ms frame_ms\n", file_);
    return true;
}

void FrameStats::Record(double update, double render, double swap) {
    const double u = update * 1e3, r = render * 1e3, s = swap * 1e3;
    update_.push_back(u);
    render_.push_back(r);
    swap_.push_back(s);
    frame_.push_back(u + r + s);
    // The size is taken after the push, so frames are numbered from 1.
    if (file_) std::fprintf(file_, "%zu %.3f %.3f %.3f %.3f\n", frame_.size(), u, r, s, u + r + s);
}

// Takes a copy because it sorts, which leaves the recorded order intact. No frames give zeros. For
// 1, 2, 3, 10 the median is 2.5; the rank is ceil(3.96) = 4, so p99 is 10.
FrameStats::Figures FrameStats::Of(std::vector<double> ms) {
    Figures f;
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    f.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    // Nearest rank: the smallest value that at least 99% of the frames do not exceed.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
    // The rank counts from 1, the index from 0.
    f.p99 = ms[std::max<size_t>(rank, 1) - 1];
    f.max = ms.back();
    return f;
}

FrameStats::Summary FrameStats::Summarise() const {
    Summary s;
    s.frames = static_cast<int64_t>(frame_.size());
    s.update = Of(update_);
    s.render = Of(render_);
    s.swap = Of(swap_);
    s.frame = Of(frame_);
    return s;
}

std::string FrameStats::Finish() {
    const Summary s = Summarise();
    std::string text =
        "frame stats: " + std::to_string(s.frames) + " frames (ms: median / p99 / max)\n";
    char line[160];
    const std::pair<const char*, const Figures*> rows[] = {
        {"update", &s.update}, {"render", &s.render}, {"swap", &s.swap}, {"frame", &s.frame}};
    for (const auto& [name, f] : rows) {
        std::snprintf(line, sizeof line, "  %-6s %8.3f %8.3f %8.3f\n", name, f->median, f->p99,
                      f->max);
        text += line;
    }
    if (file_) {
        // Summary lines start with '#' so that a plot of the frame lines can skip them.
        size_t start = 0;
        while (start < text.size()) {
            // Always finds a newline, as each line of `text` ends with one.
            const size_t end = text.find('\n', start);
            std::fprintf(file_, "# %s\n", text.substr(start, end - start).c_str());
            start = end + 1;
        }
        std::fclose(file_);
        file_ = nullptr;
    }
    return text;
}

}  // namespace app
