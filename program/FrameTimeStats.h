#pragma once
// Constant-size statistics of one per-frame figure (milliseconds) over a run
// of any length: count, mean, exact worst, and quantiles (the median): exact
// for the first ExactSamples frames, then from a fine log-spaced histogram
// (bins 1 % wide from 1 µs to 100 s), within 0.5 % of the exact value.
// Owned by RunReport; any thread that owns it.
#include <array>
#include <cstdint>
#include <vector>

namespace game {

class FrameTimeStats {
public:
    void Add(double ms);
    std::int64_t Count() const { return m_Count; }
    double Mean() const { return m_Count ? m_Sum / double(m_Count) : 0.0; }
    double Worst() const { return m_Count ? m_Worst : 0.0; }
    // The q-quantile (0.5: the median); 0 with no samples.
    double Quantile(double q) const;
    double Median() const { return Quantile(0.5); }

    static constexpr std::size_t ExactSamples = 4096;

private:
    static constexpr double MinMs = 0.001, MaxMs = 100000.0;
    static constexpr double Step = 1.01;   // each bin is 1 % wider than the last
    static constexpr int Bins = 1853;      // ln(MaxMs / MinMs) / ln(Step), rounded up
    static int BinOf(double ms);
    static double BinMiddle(int bin);

    std::array<std::uint32_t, Bins + 2> m_Bins{};   // [0]: below MinMs, [Bins + 1]: above MaxMs
    std::int64_t m_Count = 0;
    double m_Sum = 0;
    double m_Worst = 0;
    double m_Least = 0;
    std::vector<double> m_First;   // the first ExactSamples values, then no more
};

} // namespace game
