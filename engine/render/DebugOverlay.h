#pragma once
// Frame time, draw calls, triangles and the last frame's phase times (ms) in
// a corner of the screen, drawn in a tiny built-in pixel font so it needs no
// font assets (--debug-overlay, F3).
// Owned by the render system, registered while shown; main thread only.
#include <chrono>
#include <vector>

#include "engine/render/DrawApi.h"

namespace eng {

struct RenderStats;

class DebugOverlay : public OverlayDrawable {
public:
    // stats must outlive the overlay (the render system's own).
    explicit DebugOverlay(const RenderStats& stats) : m_Stats(stats) {}
    int OverlayOrder() const override { return 1 << 30; }   // over everything
    void DrawOverlay(DrawContext& ctx) override;

private:
    void Rect(float x, float y, float w, float h, Color c);
    void Glyph(char ch, float x, float y, float px);
    const RenderStats& m_Stats;
    std::vector<DrawVertex> m_Verts;
    std::chrono::steady_clock::time_point m_Last;
    bool m_HasLast = false;
};

} // namespace eng
