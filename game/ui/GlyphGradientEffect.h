#pragma once
// The shared half of the text mesh effects: a top and a bottom colour laid
// on each glyph's six vertices (top-left, top-right, bottom-right,
// bottom-right, bottom-left, top-left: 0, 1, 5 on top, 2, 3, 4 below). A
// colour change shows at the text's next rebuild; the effect does not ask
// for one. Owned by its object; main thread (the hook runs in the canvas rebuild).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMeshEffect.h"

namespace game {

class GlyphGradientEffect : public eng::Component, public eng::UiMeshEffect {
public:
    void SetColor(eng::Color top, eng::Color btm);
    eng::Color GetColorTop() const { return colorTop; }
    eng::Color GetColorBottom() const { return colorBottom; }
    // Alpha of both colours, keeping red, green and blue.
    void SetAlpha(float alpha = 1.0f);
    // Adds to both alphas without clamping (the vertex colour is clamped when applied).
    void AddAlpha(float alpha);

    // Replaces every vertex colour by top or bottom by its place in its
    // glyph, each channel clamped to 0..1 and rounded to 8 bits.
    static void ApplyGradient(std::vector<eng::DrawVertex>& vertices, eng::Color top, eng::Color bottom);
    // A colour as a vertex carries it: channels clamped to 0..1 and rounded to n/255.
    static eng::Color ToVertexColor(eng::Color c);

    // Switching the effect on or off rebuilds the text (as every mesh effect does).
    void OnEnable() override { MarkGraphicDirty(); }
    void OnDisable() override { MarkGraphicDirty(); }
    bool WantsUpdates() const override { return false; }

protected:
    GlyphGradientEffect() = default;
    template <class T> static void DescribeColors(eng::TypeBuilder<T>& t) {
        t.Setting("colorTop", static_cast<eng::Color T::*>(&GlyphGradientEffect::colorTop))
            .Setting("colorBottom", static_cast<eng::Color T::*>(&GlyphGradientEffect::colorBottom));
    }

    eng::Color colorTop = eng::Color::White();
    eng::Color colorBottom = eng::Color::White();

private:
    void MarkGraphicDirty();
};

} // namespace game
