/*
 * Works out what a mesh derives from its arrays: bounds, normals, triangle count, whether colours
 * are translucent, and each object's serial. Callers fill the public arrays first and then ask for
 * bounds and normals, since nothing here notices an edit by itself.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <limits>

#include "engine/core/GrowthEpoch.h"

namespace eng {

std::uint64_t Mesh::UniqueSerial::Next() {
    static std::uint64_t next = 1;
    return next++;
}

bool Mesh::HasTranslucentColors() const {
    // The checked version starts at 0 and m_Version at 1, so the first call scans; colours edited
    // without MarkChanged() keep the old answer.
    if (m_TranslucentCheckedVersion != m_Version) {
        m_Translucent = std::any_of(colors.begin(), colors.end(), [](const Color& c) { return c.a < 1.0f; });
        m_TranslucentCheckedVersion = m_Version;
    }
    return m_Translucent;
}

std::size_t Mesh::TriangleCount() const {
    std::size_t n = 0;
    for (const auto& s : submeshes) n += s.size() / 3;
    return n;
}

void Mesh::RecalculateBounds() {
    GrowthEpoch::Bump();
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3{};
        return;
    }
    // Inverted infinities let the first point set both corners.
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    auto grow = [&](Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (Vec3 p : positions) grow(p);
    // Blend shapes at full weight may reach further.
    for (const BlendShape& b : blendShapes)
        for (std::size_t i = 0; i < b.deltaPositions.size() && i < positions.size(); ++i)
            grow(positions[i] + b.deltaPositions[i]);
    boundsMin = lo;
    boundsMax = hi;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    for (const auto& sub : submeshes) {
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
            std::uint32_t a = sub[t], b = sub[t + 1], c = sub[t + 2];
            if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
            // Clockwise seen from the front in a left-handed world: (b-a) x (c-a) points out.
            Vec3 n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
            // The cross product keeps its full length, twice the triangle's area, so bigger
            // triangles weigh more in a shared vertex's normal.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (Vec3& n : normals) n = n.Normalized();
}

} // namespace eng
