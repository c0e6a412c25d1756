/*
 * Counts frames per value, so the median comes from walking the counts in ascending order.
 */
#include "engine/render/RenderCosts.h"

namespace eng {

void FrameSeries::Add(std::int64_t v) {
    ++m_Counts[v];
    ++m_Count;
}

std::int64_t FrameSeries::Median() const {
    if (!m_Count) return 0;
    const std::int64_t want = (m_Count - 1) / 2;   // 0-based rank of the lower median
    std::int64_t seen = 0;
    for (const auto& [value, n] : m_Counts) {
        seen += n;
        // With 3, 7, 7, 9 want is 1: seen is 1 at 3, then 3 at 7, the median.
        if (seen > want) return value;
    }
    return m_Counts.rbegin()->first;
}

} // namespace eng
