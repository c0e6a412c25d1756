#pragma once
// CPU-side mesh data: vertices with normals, UVs, colours, up to four bone
// weights, blend shapes (per-vertex position and normal deltas at full
// weight) and submeshes of triangle indices. The renderer uploads it on first
// draw and again after MarkChanged(). Shared as an asset (std::shared_ptr);
// main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace eng {

struct BlendShape {
    std::string name;
    std::vector<Vec3> deltaPositions;   // one per vertex, at weight 100
    std::vector<Vec3> deltaNormals;     // one per vertex, or empty
};

class Mesh : public Asset {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;                          // empty: white
    std::vector<std::array<std::uint8_t, 4>> boneIndices; // skinned meshes only
    std::vector<std::array<float, 4>> boneWeights;      // sum to 1
    std::vector<Mat4> bindPoses;                        // inverse bind matrix per bone
    std::vector<BlendShape> blendShapes;
    std::vector<std::vector<std::uint32_t>> submeshes;  // triangle lists

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const;
    // Local bounds, recomputed by RecalculateBounds() (which tells GrowthEpoch;
    // write them through it, not directly).
    Vec3 boundsMin, boundsMax;
    void RecalculateBounds();
    void RecalculateNormals();
    // Some vertex colour has alpha below 1 (remembered until MarkChanged).
    bool HasTranslucentColors() const;
    // Tells the renderer to upload again.
    void MarkChanged() { ++m_Version; }
    std::uint64_t Version() const { return m_Version; }
    // Unique per mesh object: a copy, or a mesh assigned to, gets a new one (the GPU cache keys by it).
    std::uint64_t Serial() const { return m_Serial.value; }

private:
    struct UniqueSerial {
        std::uint64_t value = Next();
        UniqueSerial() = default;
        UniqueSerial(const UniqueSerial&) : value(Next()) {}
        UniqueSerial& operator=(const UniqueSerial&) {
            value = Next();
            return *this;
        }
        static std::uint64_t Next();
    };
    std::uint64_t m_Version = 1;
    UniqueSerial m_Serial;
    mutable std::uint64_t m_TranslucentCheckedVersion = 0;
    mutable bool m_Translucent = false;
};

} // namespace eng
