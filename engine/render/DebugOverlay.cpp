/*
 * Draws a few lines of frame statistics in the overlay pass. DrawOverlay formats all the text
 * first, then Glyph turns each set pixel of a character into a small square through Rect, which
 * appends to m_Verts, and the whole lot goes out as one untextured batch. Each call also stores
 * its time, from which the next call gets the frame time.
 */
#include "engine/render/DebugOverlay.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void DebugOverlay::DrawOverlay(DrawContext& ctx) {
    // Frame time, draw calls, triangles, then the last frame's phases.
    constexpr int Lines = 3 + FramePhaseCount;
    char lines[Lines][32];
    // Frame time: wall time between two overlays, pacing included.
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to subtract and shows 0.0.
    double ms = m_HasLast ? std::chrono::duration<double, std::milli>(now - m_Last).count() : 0.0;
    m_Last = now;
    m_HasLast = true;
    std::snprintf(lines[0], sizeof lines[0], "%.1fMS", ms);
    std::snprintf(lines[1], sizeof lines[1], "%dDC", m_Stats.drawCalls);
    std::snprintf(lines[2], sizeof lines[2], "%dKT", int(m_Stats.triangles / 1000));
    const World* world = World::CurrentOrNull();
    for (int p = 0; p < FramePhaseCount; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "%s", FramePhaseName(FramePhase(p)));
        // Glyph knows only capitals, digits and the dot, so names are put in capitals and
        // underscores become gaps. The cast matters because toupper is undefined for negative char
        // values.
        for (char* c = name; *c; ++c) *c = *c == '_' ? ' ' : char(std::toupper(static_cast<unsigned char>(*c)));
        std::snprintf(lines[3 + p], sizeof lines[3 + p], "%s %.2f", name, world ? world->LastFrameStats().phaseMs[p] : 0.0);
    }
    // Size of one font pixel: 6 on a screen 1080 wide, and 2 on any narrower than 540.
    float px = float(std::max(2, ctx.ScreenWidth() / 180));
    float x0 = px * 3, top = float(ctx.ScreenHeight()) - px * 3;
    // Clearing keeps the vector's capacity, so later frames seldom need to allocate.
    m_Verts.clear();
    // The backdrop goes in before the text because triangles of a batch are drawn in order. A line
    // takes 6 font pixels (5 and a gap) and a character 4 (3 and a gap), so the width of 58 has
    // room for 14 characters.
    Rect(x0 - px, top - px * (6 * Lines + 2), px * 58, px * (6 * Lines + 3), Color(0, 0, 0, 0.55f));
    for (int l = 0; l < Lines; ++l) {
        float x = x0, y = top - px * 6 * float(l + 1);
        // x moves on even when Glyph draws nothing, which is what makes a space.
        for (const char* c = lines[l]; *c; ++c, x += px * 4) Glyph(*c, x, y, px);
    }
    DrawBatchDesc d;
    d.vertices = m_Verts.data();
    d.vertexCount = m_Verts.size();
    ctx.Submit(d);
}

void DebugOverlay::Rect(float x, float y, float w, float h, Color c) {
    Vec3 a{x, y, 0}, b{x + w, y, 0}, cc{x + w, y + h, 0}, d{x, y + h, 0};
    // Two triangles that share the diagonal from a to cc.
    for (Vec3 p : {a, b, cc, a, cc, d}) m_Verts.push_back({p, {0, 0}, c});
}

void DebugOverlay::Glyph(char ch, float x, float y, float px) {
    static const char* const Digits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                           "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                           "111101111101111", "111101111001111"};
    // Capitals A to Z, 3 by 5 pixels, rows top down.
    static const char* const Letters[26] = {
        "010101111101101", "110101110101110", "111100100100111", "110101101101110", "111100110100111",
        "111100110100100", "111100101101111", "101101111101101", "111010010010111", "001001001101111",
        "101101110101101", "100100100100111", "101111111101101", "110101101101101", "111101101101111",
        "111101111100100", "111101101111001", "110101110101101", "111100111001111", "111010010010010",
        "101101101101111", "101101101101010", "101101111111101", "101101010101101", "101101010010010",
        "111001010100111"};
    const char* rows = nullptr;
    if (ch >= '0' && ch <= '9') rows = Digits[ch - '0'];
    else if (ch == '.') rows = "000000000000010";
    else if (ch >= 'A' && ch <= 'Z') rows = Letters[ch - 'A'];
    if (!rows) return;
    // Rows are stored top down while y grows upwards, hence 4 - r: index 13 is row 4, column 1,
    // and lands on the bottom row.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            if (rows[r * 3 + c] == '1') Rect(x + float(c) * px, y + float(4 - r) * px, px, px, Color(1, 1, 0.4f, 1));
}

} // namespace eng
