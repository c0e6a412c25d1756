#pragma once
// What the renderer costs a GPU, as the report's "render" section gives it:
// memory allocated for framebuffers, textures and meshes (the largest seen),
// programs built, and per drawn frame its modelled framebuffer traffic (see
// TileTraffic), draw calls and triangles as median and maximum. Kept by the
// RenderSystem; read at any time on the main thread.
#include <cstdint>
#include <map>

namespace eng {

// Exact median and maximum of a whole-number figure per frame, in memory
// that grows with the number of distinct values (a run's draw counts repeat).
class FrameSeries {
public:
    void Add(std::int64_t v);
    std::int64_t Count() const { return m_Count; }
    // The lower median (a value some frame had); 0 with no frames.
    std::int64_t Median() const;
    std::int64_t Max() const { return m_Counts.empty() ? 0 : m_Counts.rbegin()->first; }

private:
    std::map<std::int64_t, std::int64_t> m_Counts;   // value -> frames
    std::int64_t m_Count = 0;
};

struct RenderCosts {
    std::int64_t framebufferBytes = 0;
    std::int64_t textureBytes = 0;
    std::int64_t meshBytes = 0;
    int programs = 0;
    // Where the last frame was drawn ("surface": the window's; "tile-resolved",
    // "resolved", "plain": framebuffers of the renderer's) and its samples.
    const char* frameLayout = "";
    int samples = 0;
    FrameSeries trafficBytes, drawCalls, triangles;
};

} // namespace eng
