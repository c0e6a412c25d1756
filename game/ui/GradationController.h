#pragma once
// A mesh effect for a text (or any graphic built of quads): a vertical
// two-colour gradient on every glyph, top colour above, bottom colour below.
// Positions and texture coordinates stay as built. Attached in scene data;
// owned by its object; the hook runs inside the canvas rebuild.
#include "game/ui/GlyphGradientEffect.h"

namespace game {

class GradationController : public GlyphGradientEffect {
    ENG_COMPONENT(GradationController)
public:
    static void Describe(eng::TypeBuilder<GradationController>& t) { DescribeColors(t); }

    void ModifyMesh(std::vector<eng::DrawVertex>& vertices) override;
};

} // namespace game
