/*
 * Holds the two colours of a glyph gradient and writes them into vertices in the form a vertex
 * carries. The setters change only the stored colours; ApplyGradient reads what it is passed.
 */
#include "game/ui/GlyphGradientEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

void GlyphGradientEffect::MarkGraphicDirty() {
    if (eng::Graphic* g = GetGameObject().GetComponent<eng::Graphic>()) g->SetVerticesDirty();
}

void GlyphGradientEffect::SetColor(eng::Color top, eng::Color btm) {
    colorTop = top;
    colorBottom = btm;
}

void GlyphGradientEffect::SetAlpha(float alpha) {
    colorTop.a = alpha;
    colorBottom.a = alpha;
}

void GlyphGradientEffect::AddAlpha(float alpha) {
    // The sum is stored unclamped, so 0.9 + 0.3 is kept as 1.2, drawn as 1, and adding -0.3 leads
    // back to about 0.9.
    colorTop.a += alpha;
    colorBottom.a += alpha;
}

eng::Color GlyphGradientEffect::ToVertexColor(eng::Color c) {
    auto channel = [](float v) {
        // NaN reads as 0, like any value below the range.
        float clamped = v > 0 ? std::min(v, 1.0f) : 0.0f;
        // 0.5 becomes 127.5, rounds to 128 and comes out as 128 / 255, about 0.502.
        return std::round(clamped * 255.0f) / 255.0f;
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void GlyphGradientEffect::ApplyGradient(std::vector<eng::DrawVertex>& vertices, eng::Color top, eng::Color bottom) {
    eng::Color t = ToVertexColor(top), b = ToVertexColor(bottom);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Relies on six vertices per glyph in a fixed order: vertex 7 is corner 1 of the second
        // glyph and gets the top colour.
        std::size_t corner = i % 6;
        vertices[i].color = (corner == 0 || corner == 1 || corner == 5) ? t : b;
    }
}

} // namespace game
