#include "program/FrameTimeStats.h"

#include <algorithm>
#include <cmath>

namespace game {

int FrameTimeStats::BinOf(double ms) {
    if (!(ms >= MinMs)) return 0;   // NaN and negatives too
    if (ms >= MaxMs) return Bins + 1;
    const int b = 1 + int(std::log(ms / MinMs) / std::log(Step));
    return std::clamp(b, 1, Bins);
}

double FrameTimeStats::BinMiddle(int bin) {
    // Geometric middle of [MinMs * Step^(bin-1), MinMs * Step^bin).
    return MinMs * std::pow(Step, double(bin) - 0.5);
}

void FrameTimeStats::Add(double ms) {
    if (m_Count == 0 || ms > m_Worst) m_Worst = ms;
    if (m_Count == 0 || ms < m_Least) m_Least = ms;
    ++m_Count;
    m_Sum += ms;
    if (m_First.size() < ExactSamples) {
        if (m_First.empty()) m_First.reserve(ExactSamples);
        m_First.push_back(ms);
    }
    std::uint32_t& bin = m_Bins[std::size_t(BinOf(ms))];
    if (bin != UINT32_MAX) ++bin;
}

double FrameTimeStats::Quantile(double q) const {
    if (m_Count == 0) return 0.0;
    const double rank = std::clamp(q, 0.0, 1.0) * double(m_Count - 1);
    if (std::size_t(m_Count) <= ExactSamples) {
        // Exact, between the two samples around the rank.
        std::vector<double> v = m_First;
        std::sort(v.begin(), v.end());
        const std::size_t lo = std::size_t(rank);
        const std::size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (rank - double(lo));
    }
    const std::int64_t want = std::int64_t(rank) + 1;   // 1-based sample to land on
    std::int64_t seen = 0;
    for (int b = 0; b < Bins + 2; ++b) {
        seen += m_Bins[std::size_t(b)];
        if (seen < want) continue;
        const double v = b == 0 ? m_Least : b == Bins + 1 ? m_Worst : BinMiddle(b);
        // Never outside what was seen (a run of equal frames reads exactly).
        return std::clamp(v, m_Least, m_Worst);
    }
    return m_Worst;
}

} // namespace game
