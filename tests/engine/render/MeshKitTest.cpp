// The procedural mesh kit: every shape must be drawable as it comes (normals
// agree with the winding, so back-face culling keeps the outside; bounds
// match the requested size), and shape texts from data files fail softly.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshKit.h"

using namespace eng;

namespace {

// Builds meshes from shape texts and by direct calls, then measures the geometry instead of
// comparing it with stored data. Good texts must give matching arrays, the expected extent and
// outward faces without a warning. Bad texts must still give a mesh with triangles, along with a
// warning that names the fault and its place. The last test covers the recalculation and identity
// of a mesh built by hand.
struct ShapeRow {
    const char* shape;
    Vec3 size;   // expected bounds extent
};

TEST(MeshKit, ShapesFaceOutwardWithBoundsOfTheirSize) {
    // Extents follow from the parameters. The torus is 2 * (1 + 0.25) = 2.5 wide and 2 * 0.25 =
    // 0.5 high; the swollen tube is 2 * 0.5 * (1 + 0.5) = 1.5 wide, so swell is a fraction of the
    // radius.
    const ShapeRow rows[] = {
        {"box size=1,2,3", {1, 2, 3}},
        {"roundedbox size=1,1,2 radius=0.3", {1, 1, 2}},
        {"sphere radius=0.5", {1, 1, 1}},
        {"capsule radius=0.5 height=3", {1, 3, 1}},
        {"cylinder radius=1 height=2", {2, 2, 2}},
        {"cone radius=0.5 height=1", {1, 1, 1}},
        {"torus radius=1 tube=0.25", {2.5f, 0.5f, 2.5f}},
        {"lathe points=0,0,0.5,0.2,0.3,1,0,1.2", {1, 1.2f, 1}},
        {"quad size=2,1", {2, 1, 0}},
        {"extrude points=0,0,1,0,1,1,0.5,0.4,0,1 depth=0.5", {1, 1, 0.5f}},
        {"tube radius=0.5 height=2 bones=3", {1, 2, 1}},
        {"tube radius=0.5 height=2 bones=2 swell=0.5", {1.5f, 2, 1.5f}},   // bounds include the swell
    };
    for (const ShapeRow& r : rows) {
        LogCapture log;
        auto m = MeshKit::FromText(r.shape);
        EXPECT_EQ(log.Warnings(), 0) << r.shape << ": " << log.Text();
        ASSERT_EQ(m->normals.size(), m->positions.size()) << r.shape;
        ASSERT_EQ(m->uvs.size(), m->positions.size()) << r.shape;
        ASSERT_EQ(m->colors.size(), m->positions.size()) << r.shape;
        Vec3 extent = m->boundsMax - m->boundsMin;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(extent[a], r.size[a], 0.02f) << r.shape << " axis " << a;
        // Every non-degenerate triangle winds clockwise seen from the side its normals face.
        int wrong = 0, faces = 0;
        const auto& idx = m->submeshes.at(0);
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            Vec3 a = m->positions[idx[t]], b = m->positions[idx[t + 1]], c = m->positions[idx[t + 2]];
            Vec3 face = Cross(b - a, c - a);
            // A triangle with almost no area has no usable direction, so it is left out of both
            // counts.
            if (face.SqrLength() < 1e-12f) continue;
            ++faces;
            // The sum is not normalised, as just the sign of its dot product with the face
            // matters. A right angle counts as wrong too.
            Vec3 n = m->normals[idx[t]] + m->normals[idx[t + 1]] + m->normals[idx[t + 2]];
            wrong += Dot(face, n) <= 0;
        }
        // Without this, a mesh of nothing but degenerate triangles would pass the winding check
        // unexamined.
        EXPECT_GT(faces, 0) << r.shape;
        EXPECT_EQ(wrong, 0) << r.shape;
        // Closed shapes: normals point away from the centre of the bounds.
        if (std::string(r.shape).rfind("quad", 0) != 0 && std::string(r.shape).rfind("torus", 0) != 0 &&
            std::string(r.shape).rfind("extrude", 0) != 0 && std::string(r.shape).rfind("lathe", 0) != 0) {
            // This test suits shapes whose surface faces away from the middle everywhere. The
            // inner side of a torus faces its centre, and a lathe or extrude outline may curve
            // inward, so those rely on the winding check.
            Vec3 centre = (m->boundsMin + m->boundsMax) * 0.5f;
            int inward = 0;
            for (std::size_t i = 0; i < m->positions.size(); ++i)
                inward += Dot(m->normals[i], m->positions[i] - centre) < -1e-4f;
            EXPECT_EQ(inward, 0) << r.shape;
        }
    }
}

TEST(MeshKit, TubeIsSkinnedToAChainOfBones) {
    // Three bones over a height of 3 give each bone one unit, which is where the height bands
    // below come from.
    auto m = MeshKit::Tube(0.4f, 3.0f, 3, 0.5f);
    ASSERT_EQ(m->bindPoses.size(), 3u);
    ASSERT_EQ(m->boneWeights.size(), m->positions.size());
    ASSERT_EQ(m->blendShapes.size(), 1u);
    EXPECT_EQ(m->blendShapes[0].name, "Swell");
    for (std::size_t i = 0; i < m->positions.size(); ++i) {
        const auto& w = m->boneWeights[i];
        // Weights that do not add up to 1 would shrink or stretch the vertex when the bones move.
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f);
        float y = m->positions[i].y;
        // The heavier of the first two influences counts as the vertex's main bone.
        int main = w[0] >= w[1] ? m->boneIndices[i][0] : m->boneIndices[i][1];
        // Each vertex follows mostly the bone of its own third of the height.
        int expected = y < 0.7f ? 0 : (y > 1.3f && y < 1.7f) ? 1 : y > 2.3f ? 2 : main;
        EXPECT_EQ(main, expected) << "height " << y;
    }
    // Bind poses bring each bone's height to the origin.
    EXPECT_NEAR(m->bindPoses[2].MultiplyPoint3x4({0, 2, 0}).y, 0, 1e-5f);
}

TEST(MeshKit, ColourAndSegmentsComeFromTheText) {
    auto coarse = MeshKit::FromText("cylinder segments=6 color=#FF000080");
    auto fine = MeshKit::FromText("cylinder segments=48");
    EXPECT_LT(coarse->TriangleCount(), fine->TriangleCount());
    // The text is read as red, green, blue, alpha: the last pair, hex 80, is an alpha of 128.
    EXPECT_EQ(coarse->colors[0], Color::Bytes(255, 0, 0, 128));
    // The pointers are compared, not the contents: a repeated text returns the mesh already built,
    // so its holders share one object.
    EXPECT_EQ(MeshKit::FromText("cylinder segments=48").get(), fine.get()) << "same text, same shared mesh";
}

TEST(MeshKit, BadShapeTextsWarnWithThePlaceAndGiveASafeMesh) {
    struct Row {
        const char* shape;
        const char* warning;
    };
    // Counts have two limits. One outside its own range is moved to the nearest end, as 100000
    // segments become 256, while a value beyond 100000 either way is ignored.
    const Row rows[] = {
        {"blob radius=1", "unknown shape \"blob\""},
        {"box size=1,2", "needs 3 numbers"},
        {"sphere radius=big", "\"radius\" needs numbers"},
        {"sphere radiu=1", "unknown key \"radiu\""},
        {"box color=red", "color must be"},
        {"quad top=#12", "top must be"},
        {"lathe points=1,2,3", "even list"},
        {"capsule 0.5", "expected key=value"},
        // Counts and sizes that would build meshes until memory runs out, or
        // overflow when made integers, are bounded or refused.
        {"sphere segments=100000", "\"segments\" must be from 3 to 256, found 100000; using 256"},
        {"sphere segments=1e30 rings=-5", "\"segments\" holds a value beyond +-100000; ignored"},
        {"sphere rings=-5", "\"rings\" must be from 2 to 256, found -5; using 2"},
        {"torus sides=4e9", "\"sides\" holds a value beyond"},
        {"torus sides=9999", "\"sides\" must be from 3 to 256"},
        {"tube bones=100", "\"bones\" must be from 1 to 64"},
        {"roundedbox segments=1000", "\"segments\" must be from 1 to 64"},
        {"box size=1e30,1,1", "\"size\" holds a value beyond"},
        {"cylinder radius=1e39", "\"radius\" needs finite numbers"},
        {"cylinder height=nan", "\"height\" needs finite numbers"},
        {"cone radius=inf", "\"radius\" needs finite numbers"},
    };
    for (const Row& r : rows) {
        LogCapture log;
        // The second argument says where the text came from, and it must appear in the log so the
        // faulty data entry can be found.
        auto m = MeshKit::FromText(r.shape, "Scenes/Test.json objects[2]");
        ASSERT_NE(m, nullptr) << r.shape;
        // Callers can draw the result without checking it, since even an unknown shape gives a
        // mesh with triangles.
        EXPECT_GT(m->TriangleCount(), 0u) << r.shape;
        EXPECT_TRUE(log.Contains(r.warning)) << r.shape << ": " << log.Text();
        EXPECT_TRUE(log.Contains("Scenes/Test.json objects[2]")) << r.shape << ": " << log.Text();
    }
}

TEST(MeshKit, AnOutlineOfTooManyPointsIsRefused) {
    std::string shape = "lathe points=";
    // Each turn adds a radius of 0.5 and a height, so 1100 points make 2200 numbers. The count is
    // even, which leaves its size as the reason for refusal.
    for (int i = 0; i < 1100; ++i) shape += (i ? ",0.5," : "0.5,") + std::to_string(i);
    LogCapture log;
    auto m = MeshKit::FromText(shape);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(log.Contains("\"points\" has 2200 numbers, more than 2048; ignored")) << log.Text();
    EXPECT_LT(m->TriangleCount(), 100u) << "the fallback box, not a lathe of 1100 rows";
}

TEST(Mesh, NormalsAndBoundsAreRecomputedFromTheTriangles) {
    Mesh m;
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};   // clockwise seen from -z
    m.submeshes = {{0, 1, 2}};
    m.blendShapes.push_back({"Up", {{0, 0, 0}, {0, 2, 0}, {0, 0, 0}}, {}});
    m.RecalculateNormals();
    m.RecalculateBounds();
    // The edges from the first vertex are (0,1,0) and (1,0,0); their cross product is (0,0,-1),
    // the side from which the triangle looks clockwise.
    for (Vec3 n : m.normals) EXPECT_EQ(n, Vec3(0, 0, -1));
    // The second vertex sits at y = 1 and the shape lifts it by 2, which gives the 3.
    EXPECT_EQ(m.boundsMax, Vec3(1, 3, 0)) << "a blend shape at full weight counts";
    EXPECT_EQ(m.TriangleCount(), 1u);
    std::uint64_t v = m.Version();
    m.MarkChanged();
    // The version must rise with each marked change, so that a holder of the old number can tell
    // its data is stale.
    EXPECT_GT(m.Version(), v);
    Mesh copy = m;
    EXPECT_NE(copy.Serial(), m.Serial()) << "a copy is a different mesh for the GPU cache";
}

} // namespace
