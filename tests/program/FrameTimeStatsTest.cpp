// Frame-time statistics of long runs: the histogram's median and worst case
// against the exact values, past the exactly kept first frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "program/FrameTimeStats.h"

using game::FrameTimeStats;

namespace {

// Feeds each row's generated frame times both to a FrameTimeStats and to a plain vector, which is
// sorted afterwards to serve as the reference. The median may be off by a small relative error,
// while the worst value and the count must match exactly. An object that was given no frames must
// report zero.
TEST(FrameTimeStats, MedianAndWorstOfLongRunsMatchTheExactValues) {
    struct Row {
        const char* name;
        int count;
        std::function<double(std::mt19937&)> sample;
    };
    const Row rows[] = {
        {"steady 16.7 ms", 200000, [](std::mt19937&) { return 16.667; }},
        {"uniform 0.1-40 ms", 200000, [](std::mt19937& g) { return std::uniform_real_distribution<>(0.1, 40)(g); }},
        {"fast frames with rare long stalls", 200000,
         [](std::mt19937& g) { return std::uniform_int_distribution<>(0, 999)(g) == 0 ? 2500.0 : 0.05; }},
        {"short run, kept exactly", 1000, [](std::mt19937& g) { return std::exponential_distribution<>(0.2)(g); }},
        {"sub-microsecond frames", 10000, [](std::mt19937&) { return 0.0004; }},
    };
    for (const Row& r : rows) {
        std::mt19937 g(7);
        FrameTimeStats stats;
        std::vector<double> all;
        for (int i = 0; i < r.count; ++i) {
            const double v = r.sample(g);
            stats.Add(v);
            all.push_back(v);
        }
        std::sort(all.begin(), all.end());
        const std::size_t n = all.size();
        // With an even count the median is the mean of the two middle values: for 1000 samples,
        // all[499] and all[500].
        const double median = n % 2 ? all[n / 2] : 0.5 * (all[n / 2 - 1] + all[n / 2]);
        // The tolerance scales with the median, about 0.083 at 16.667 but only 0.000002 at 0.0004.
        EXPECT_NEAR(stats.Median(), median, median * 0.005 + 1e-9) << r.name;
        EXPECT_EQ(stats.Worst(), all.back()) << r.name;
        EXPECT_EQ(stats.Count(), r.count) << r.name;
    }
    EXPECT_EQ(FrameTimeStats().Median(), 0.0);
    EXPECT_EQ(FrameTimeStats().Worst(), 0.0);
}

} // namespace
