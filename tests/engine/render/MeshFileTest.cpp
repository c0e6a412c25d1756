// Mesh files: a mesh comes back whole, and broken files are refused with the reason.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/MeshFile.h"

using namespace eng;

namespace {

// Builds a small skinned quad that fills the mesh's data arrays, then uses it to test the binary
// mesh format in both directions. One test writes and reads it and compares the arrays; the other
// damages the mesh or the written bytes and expects a null result with a reason. The quad must be
// valid as it stands, since each broken case differs from it by one fault.
Mesh SkinnedQuad() {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.colors = {Color::White(), Color::Black(), {0.5f, 0.25f, 0, 1}, Color::Clear()};
    m.boneIndices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    m.boneWeights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {0.75f, 0.25f, 0, 0}};
    m.bindPoses = {Mat4::Identity(), Mat4::Translate({0, -1, 0})};
    m.blendShapes.push_back({"Fat", {{0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}, {0, 0, 0}}, {}});
    m.submeshes = {{0, 1, 2}, {0, 2, 3}};
    return m;
}

TEST(MeshFile, AMeshComesBackWhole) {
    Mesh m = SkinnedQuad();
    // The reader computes bounds itself, so the original needs them too before the two can be
    // compared.
    m.RecalculateBounds();
    std::string err;
    std::shared_ptr<Mesh> back = ReadMeshFile(WriteMeshFile(m), "quad.meshbin", err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->positions, m.positions);
    EXPECT_EQ(back->normals, m.normals);
    EXPECT_EQ(back->uvs, m.uvs);
    EXPECT_EQ(back->boneIndices, m.boneIndices);
    EXPECT_EQ(back->boneWeights, m.boneWeights);
    ASSERT_EQ(back->colors.size(), 4u);
    EXPECT_EQ(back->colors[2].r, 0.5f);
    ASSERT_EQ(back->bindPoses.size(), 2u);
    // Comparing bytes demands that the matrix survive bit for bit, with no rounding on the way.
    EXPECT_EQ(std::memcmp(&back->bindPoses[1], &m.bindPoses[1], sizeof(Mat4)), 0);
    ASSERT_EQ(back->blendShapes.size(), 1u);
    EXPECT_EQ(back->blendShapes[0].name, "Fat");
    EXPECT_EQ(back->blendShapes[0].deltaPositions, m.blendShapes[0].deltaPositions);
    // The blend shape was built without normal deltas, and that absence must come back as an empty
    // array, not as zeros for each vertex.
    EXPECT_TRUE(back->blendShapes[0].deltaNormals.empty());
    EXPECT_EQ(back->submeshes, m.submeshes);
    EXPECT_EQ(back->boundsMin, m.boundsMin) << "bounds are recomputed on reading";
    EXPECT_EQ(back->boundsMax, m.boundsMax);
}

TEST(MeshFile, BrokenFilesAreRefusedWithTheReason) {
    const std::string good = WriteMeshFile(SkinnedQuad());
    struct Row {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string badIndex = WriteMeshFile([] {
        Mesh m = SkinnedQuad();
        // The quad has four vertices, so 3 is the last valid index.
        m.submeshes[1][2] = 9;
        return m;
    }());
    std::string badBone = WriteMeshFile([] {
        Mesh m = SkinnedQuad();
        // Two bind poses allow bones 0 and 1. This slot carries a weight of 0.25, so the bad bone
        // would really be used.
        m.boneIndices[3][1] = 2;
        return m;
    }());
    std::string hugeCount = good;
    const std::uint32_t huge = 0xFFFFFFFFu;
    // Overwrites the count in place and leaves the data as it was, so the file claims over four
    // billion vertices while holding four.
    std::memcpy(&hugeCount[8], &huge, 4);   // the vertex count
    const Row rows[] = {
        {"empty", "", "no FRMESH1 header"},
        {"another format", "box size=1,1,1", "no FRMESH1 header"},
        {"cut short", good.substr(0, good.size() - 5), "ends early"},
        {"trailing bytes", good + "xx", "data after the last submesh"},
        {"index past the vertices", badIndex, "indexes vertex 9 of 4"},
        {"bone past the bind poses", badBone, "bone index 2 of 2 bones"},
        {"absurd vertex count", hugeCount, "too many entries"},
    };
    for (const Row& r : rows) {
        std::string err;
        EXPECT_FALSE(ReadMeshFile(r.bytes, "m.meshbin", err)) << r.what;
        EXPECT_NE(err.find(r.reason), std::string::npos) << r.what << ": " << err;
        // The name passed in must open the message, because the reader gets bytes and has no path
        // of its own to report.
        EXPECT_EQ(err.rfind("m.meshbin: ", 0), 0u) << r.what << ": names the file";
    }
}

} // namespace
