// The frame-time summary: median, nearest-rank p99 and max of what was recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameStats.h"

namespace {

// The expected figures follow from sorted values. For 1 to 100 the median is the mean of 50 and
// 51, and p99 is the 99th value. For three values the rank 2.97 rounds up to 3, the largest; for a
// thousand it is 990, below the stall at 1000.
TEST(FrameStats, MedianP99AndMax) {
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    std::vector<double> thousand(1000, 1.0);
    thousand[17] = 40.0;  // one stall in a thousand frames stays out of p99 but is the max
    const struct {
        const char* name;
        std::vector<double> ms;
        double median, p99, max;
    } cases[] = {
        {"none", {}, 0, 0, 0},
        {"one", {5}, 5, 5, 5},
        {"odd count, unsorted", {3, 1, 2}, 2, 3, 3},
        {"1 to 100", hundred, 50.5, 99, 100},
        {"a single stall", thousand, 1, 1, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const app::FrameStats::Figures f = app::FrameStats::Of(c.ms);
        EXPECT_DOUBLE_EQ(f.median, c.median);
        EXPECT_DOUBLE_EQ(f.p99, c.p99);
        EXPECT_DOUBLE_EQ(f.max, c.max);
    }
}

// Parts go in as seconds and come out as milliseconds. The frames total 7, 2 and 15, so their
// median is 7, while the medians of the parts would add up to 6.
TEST(FrameStats, FrameIsTheSumOfItsParts) {
    app::FrameStats stats;
    stats.Record(0.004, 0.002, 0.001);
    stats.Record(0.001, 0.001, 0.0);
    stats.Record(0.010, 0.0, 0.005);
    const app::FrameStats::Summary s = stats.Summarise();
    EXPECT_EQ(s.frames, 3);
    EXPECT_DOUBLE_EQ(s.frame.max, 15.0);
    EXPECT_DOUBLE_EQ(s.frame.median, 7.0);
    EXPECT_DOUBLE_EQ(s.update.max, 10.0);
    EXPECT_DOUBLE_EQ(s.swap.median, 1.0);
    EXPECT_NE(stats.Finish().find("frame stats: 3 frames"), std::string::npos);
}

}  // namespace
