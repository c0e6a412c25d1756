/*
 * Shifts each group of six vertices by one offset, so a glyph moves without changing shape, then
 * colours the whole mesh. The wave step belongs to the component, while the jitter stream is
 * shared by all instances.
 */
#include "game/ui/TextVertexController.h"

#include <cmath>

#include "engine/core/Trig.h"

namespace game {

void TextVertexController::Describe(eng::TypeBuilder<TextVertexController>& t) {
    DescribeColors(t);
    t.Setting("m_VertexIdx", &TextVertexController::m_VertexIdx).Setting("m_IsWave", &TextVertexController::m_IsWave);
}

eng::RandomStream& TextVertexController::JitterRandom() {
    static eng::RandomStream stream(0x7e47);
    return stream;
}

void TextVertexController::ModifyMesh(std::vector<eng::DrawVertex>& vertices) {
    for (std::size_t glyph = 0; glyph + 6 <= vertices.size(); glyph += 6) {
        eng::Vec3 offset;
        if (m_IsWave) {
            offset = {0, float(std::abs(m_VertexIdx)) * WaveStepHeight, 0};
            // The step is used before it moves on: from -4 the heights run 80, 60, 40, 20, 0, 20,
            // 40, 60, 80, then 80 again as 4 wraps to -4.
            if (++m_VertexIdx > WaveStepMax) m_VertexIdx = WaveStepMin;
        } else {
            float angle = float(JitterRandom().Range(0, 360)) * eng::Deg2Rad;
            offset = {JitterRadius * eng::Cos(angle), JitterRadius * eng::Sin(angle), 0};
        }
        for (std::size_t i = glyph; i < glyph + 6; ++i) vertices[i].position += offset;
    }
    ApplyGradient(vertices, colorTop, colorBottom);
}

} // namespace game
