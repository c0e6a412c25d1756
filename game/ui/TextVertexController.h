#pragma once
// A mesh effect for a text: the gradient of GradationController plus a
// displacement of every glyph, either a fresh random jitter of 5 units per
// glyph and rebuild, or a zigzag wave (|step| x 20 units up, the step going
// -4..4 and carried over from one rebuild to the next, so the wave travels
// along the text when something rebuilds it, e.g. TestLoadingText).
// Attached in scene data; owned by its object; the hook runs in the canvas rebuild.
#include "engine/core/Random.h"
#include "game/ui/GlyphGradientEffect.h"

namespace game {

class TextVertexController : public GlyphGradientEffect {
    ENG_COMPONENT(TextVertexController)
public:
    static constexpr int WaveStepMin = -4;
    static constexpr int WaveStepMax = 4;
    static constexpr float WaveStepHeight = 20.0f;
    static constexpr float JitterRadius = 5.0f;

    static void Describe(eng::TypeBuilder<TextVertexController>& t);

    void ModifyMesh(std::vector<eng::DrawVertex>& vertices) override;

    int GetVertexIdx() const { return m_VertexIdx; }
    void SetVertexIdx(int idx) { m_VertexIdx = idx; }
    bool IsWave() const { return m_IsWave; }
    void SetWave(bool wave) { m_IsWave = wave; }
    // The jitter's own stream, kept apart from the game's so that a seeded
    // run builds the same stages however often a text is rebuilt.
    static eng::RandomStream& JitterRandom();

private:
    int m_VertexIdx = 0;
    bool m_IsWave = false;
};

} // namespace game
