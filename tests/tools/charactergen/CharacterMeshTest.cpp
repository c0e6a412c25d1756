// The generated bodies: what the fat blend shape does to the silhouette, how
// the skin follows the bones, and which way the faces point.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tools/charactergen/CharacterRig.h"

using namespace eng;
using chargen::CharacterKind;

namespace {

// Built once: the shipped resolution takes a moment in a debug build.
const Mesh& Body(CharacterKind kind) {
    // The map lives until the process ends, and its entries do not move when another kind is
    // added, so the returned reference stays valid for every caller. Callers share this one mesh,
    // hence the const.
    static std::map<CharacterKind, std::shared_ptr<Mesh>> meshes;
    // The first request for a kind inserts a null pointer here, and that null is what tells the
    // next line to build.
    auto& m = meshes[kind];
    if (!m) m = chargen::BuildCharacterMesh(kind);
    return *m;
}

using Select = std::function<bool(Vec3)>;

// The box starts inside out, with lo above hi, so the first point measured sets both corners. With
// no points it stays inside out, which is why count has to be checked before the corners mean
// anything.
struct Extent {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    float maxMove = 0;
    int count = 0;
};

// Extents of the vertices chosen on the thin body, measured on both bodies.
void Measure(const Mesh& thin, const Mesh& fat, const Select& pick, Extent& a, Extent& b) {
    // Vertex i must be the same vertex in both meshes, so fat needs at least as many positions as
    // thin, in the same order. The choice is made on the thin position alone: a vertex that the
    // fat shape pushes out of the region is still measured.
    for (std::size_t i = 0; i < thin.positions.size(); ++i) {
        Vec3 p = thin.positions[i], q = fat.positions[i];
        if (!pick(p)) continue;
        for (int k = 0; k < 3; ++k) {
            a.lo[k] = std::min(a.lo[k], p[k]), a.hi[k] = std::max(a.hi[k], p[k]);
            b.lo[k] = std::min(b.lo[k], q[k]), b.hi[k] = std::max(b.hi[k], q[k]);
        }
        b.maxMove = std::max(b.maxMove, Distance(p, q));
        ++a.count;
    }
}

} // namespace

// Each row blends a body at weight 0 and at weight 100, measures the same vertices on both, and
// checks one signed change against the row's range.
TEST(CharacterMesh, FatShapeChangesTheSilhouetteByTheExpectedAmount) {
    enum Metric { Width, Front, Back, Top, Move };
    struct Row {
        const char* what;
        CharacterKind kind;
        Select pick;
        Metric metric;
        float lo, hi;   // accepted change in world units at weight 100
    };
    const CharacterKind W = CharacterKind::Sportswoman, M = CharacterKind::Sportsman;
    // Depth is left free, so a slab takes in both the front and the back of the body. Its bounds
    // are inclusive, while near below leaves out its rim.
    auto slab = [](float y0, float y1, float x0, float x1) {
        return [=](Vec3 p) { return p.y >= y0 && p.y <= y1 && p.x >= x0 && p.x <= x1; };
    };
    auto near = [](Vec3 c, float r) { return [=](Vec3 p) { return Distance(p, c) < r; }; };
    // The left side of the body is at negative x and the front at positive z. Ranges carry a sign:
    // a back that moves outwards lowers its z, so "hardly moves back" accepts -0.06 to 0.
    const std::vector<Row> rows = {
        {"her belly pushes forward", W, slab(0.95f, 1.05f, -0.1f, 0.1f), Front, 0.12f, 0.25f},
        {"her belly hardly moves back", W, slab(0.95f, 1.05f, -0.1f, 0.1f), Back, -0.06f, 0.0f},
        {"her waist widens", W, slab(0.95f, 1.05f, -0.13f, 0.13f), Width, 0.10f, 0.25f},
        {"her hips widen", W, slab(0.80f, 0.90f, -0.2f, 0.2f), Width, 0.10f, 0.25f},
        {"her left thigh thickens", W, slab(0.55f, 0.65f, -0.2f, -0.01f), Width, 0.06f, 0.16f},
        {"her upper arm thickens", W, near({-0.22f, 1.145f, 0}, 0.06f), Width, 0.05f, 0.14f},
        {"her cheeks puff out", W, [](Vec3 p) { return p.y > 1.43f && p.y < 1.48f && p.z > 0.05f; }, Width, 0.05f, 0.16f},
        {"she grows no taller", W, [](Vec3) { return true; }, Top, -0.01f, 0.01f},
        {"her shoes stay the same", W, slab(-1, 0.06f, -1, 1), Move, 0.0f, 0.01f},
        {"her hands stay the same", W, near({-0.426f, 0.755f, 0}, 0.025f), Move, 0.0f, 0.012f},
        {"his belly pushes forward", M, slab(1.04f, 1.12f, -0.1f, 0.1f), Front, 0.15f, 0.3f},
        {"his hips widen", M, slab(0.86f, 0.96f, -0.22f, 0.22f), Width, 0.10f, 0.25f},
        {"he grows no taller", M, [](Vec3) { return true; }, Top, -0.01f, 0.01f},
        {"his shoes stay the same", M, slab(-1, 0.06f, -1, 1), Move, 0.0f, 0.01f},
    };
    World world;
    for (const Row& r : rows) {
        // Through the renderer's own blend, as the game drives it.
        GameObject& obj = GameObject::Create("Body");
        SkinnedMeshRenderer& smr = obj.AddComponent<SkinnedMeshRenderer>();
        // The renderer gets a copy, so nothing it does can reach the mesh that Body keeps for the
        // later rows and tests.
        smr.SetMesh(std::make_shared<Mesh>(Body(r.kind)));
        smr.SetBlendShapeWeight(0, 0);
        // Taken by value, so that thin keeps the shape of weight 0 whatever the renderer does to
        // its drawn mesh at weight 100. Both copies also outlast the object destroyed below.
        Mesh thin = *smr.DrawnMesh();
        smr.SetBlendShapeWeight(0, 100);
        Mesh fat = *smr.DrawnMesh();
        GameObject::Destroy(obj);
        world.DestroyFlush();

        Extent a, b;
        Measure(thin, fat, r.pick, a, b);
        // An empty selection would otherwise pass some rows. Both boxes would stay at their
        // starting values, the width change would be -2e9 minus -2e9, which is 0, and "her shoes
        // stay the same" accepts 0.
        ASSERT_GT(a.count, 3) << r.what << ": the selection found no vertices";
        float change = 0;
        // Width compares the spans, the next three compare a single edge. A waist from -0.12 to
        // 0.12 that grows to -0.20 to 0.20 changes by 0.40 - 0.24 = 0.16, inside the range 0.10 to
        // 0.25.
        switch (r.metric) {
        case Width: change = (b.hi.x - b.lo.x) - (a.hi.x - a.lo.x); break;
        case Front: change = b.hi.z - a.hi.z; break;
        case Back: change = b.lo.z - a.lo.z; break;
        case Top: change = b.hi.y - a.hi.y; break;
        case Move: change = b.maxMove; break;
        }
        EXPECT_GE(change, r.lo) << r.what;
        EXPECT_LE(change, r.hi) << r.what;
    }
}

// Each row picks a region of the body and rules out the bones that must not pull it, so a wrong
// weight is reported as the visible fault it would cause.
TEST(CharacterMesh, SkinFollowsTheRightBones) {
    struct Row {
        const char* fault;
        CharacterKind kind;
        std::function<bool(Vec3)> pick;
        std::function<bool(const std::string&)> forbidden;   // bones these vertices must not follow
    };
    // The length check comes first because size() - 2 would wrap round on a shorter name and make
    // substr throw.
    auto rightSide = [](const std::string& b) { return b.size() > 2 && b.substr(b.size() - 2) == ".R"; };
    auto leftSide = [](const std::string& b) { return b.size() > 2 && b.substr(b.size() - 2) == ".L"; };
    auto notHead = [](const std::string& b) { return b != "Head"; };
    // The leg rows keep 0.02 away from the middle of the body, so vertices close to x = 0 are not
    // judged.
    const std::vector<Row> rows = {
        {"her left shin is pulled by the right leg", CharacterKind::Sportswoman,
         [](Vec3 p) { return p.x < -0.02f && p.y < 0.6f; }, rightSide},
        {"her right thigh is pulled by the left leg", CharacterKind::Sportswoman,
         [](Vec3 p) { return p.x > 0.02f && p.y < 0.75f; }, leftSide},
        {"her face follows something other than the head", CharacterKind::Sportswoman,
         [](Vec3 p) { return p.y > 1.45f && p.y < 1.55f && p.z > 0.1f; }, notHead},
        {"his left forearm is pulled by the right side", CharacterKind::Sportsman,
         [](Vec3 p) { return p.x < -0.3f && p.y > 0.8f; }, rightSide},
        {"his face follows something other than the head", CharacterKind::Sportsman,
         [](Vec3 p) { return p.y > 1.57f && p.y < 1.67f && p.z > 0.1f; }, notHead},
    };
    for (const Row& r : rows) {
        const Mesh& m = Body(r.kind);
        // The names are looked up with the mesh's bone indices, so the skeleton must list its
        // bones in the order the mesh was built with.
        chargen::Skeleton sk = chargen::MakeSkeleton(r.kind);
        int picked = 0;
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            if (!r.pick(m.positions[v])) continue;
            ++picked;
            // A vertex has four bone slots. Weights of 0.01 or less are let through, so a trace of
            // a forbidden bone is no failure.
            for (int k = 0; k < 4; ++k)
                if (m.boneWeights[v][std::size_t(k)] > 0.01f && r.forbidden(sk.names[m.boneIndices[v][std::size_t(k)]])) {
                    ADD_FAILURE() << r.fault << ": vertex " << v << " follows " << sk.names[m.boneIndices[v][std::size_t(k)]];
                    // Leaves the whole test at the first bad vertex, so a broken region gives one
                    // message instead of one for each vertex. Later rows are then not checked.
                    return;
                }
        }
        // Without this a region that misses the body would pass, having nothing to check.
        EXPECT_GT(picked, 10) << r.fault;
    }
}

TEST(CharacterMesh, IsAWellFormedSkinnedMesh) {
    for (CharacterKind kind : {CharacterKind::Sportswoman, CharacterKind::Sportsman}) {
        const Mesh& m = Body(kind);
        std::size_t bones = chargen::MakeSkeleton(kind).names.size();
        // The size checks come before the loop and stop the test when they fail, because the loop
        // reads the weight and index arrays up to VertexCount().
        ASSERT_EQ(m.bindPoses.size(), bones);
        ASSERT_LE(bones, std::size_t(SkinnedMeshRenderer::MaxBones));
        ASSERT_EQ(m.blendShapes.size(), 1u);
        ASSERT_EQ(m.blendShapes[0].deltaPositions.size(), m.VertexCount());
        ASSERT_EQ(m.boneWeights.size(), m.VertexCount());
        ASSERT_EQ(m.colors.size(), m.VertexCount());
        for (std::size_t v = 0; v < m.VertexCount(); ++v) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += m.boneWeights[v][std::size_t(k)];
                // Checked for unused slots too: an index must name a real bone even where its
                // weight is 0.
                ASSERT_LT(m.boneIndices[v][std::size_t(k)], bones);
            }
            ASSERT_NEAR(sum, 1.0f, 1e-4f) << "vertex " << v;
        }
        // Faces point out: the renderer culls the other side.
        std::size_t inward = 0, total = 0;
        for (const auto& sub : m.submeshes)
            for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
                Vec3 a = m.positions[sub[t]], b = m.positions[sub[t + 1]], c = m.positions[sub[t + 2]];
                Vec3 n = m.normals[sub[t]] + m.normals[sub[t + 1]] + m.normals[sub[t + 2]];
                // The cross product gives the side the winding faces, the summed vertex normals
                // the side meant as outside. Only the sign counts, so neither is normalised. A
                // triangle without area gives 0 and is not counted as inward.
                if (Dot(Cross(b - a, c - a), n) < 0) ++inward;
                ++total;
            }
        // Allows fewer than 2 in 1000: of 10000 triangles, 19 may face inwards but not 20. A mesh
        // without triangles fails as well, since 0 is not less than 0.
        EXPECT_LT(double(inward), double(total) * 0.002) << inward << " of " << total << " triangles face inwards";
    }
    // His outfit is its own submesh, so the band material tints only the clothes.
    EXPECT_EQ(Body(CharacterKind::Sportsman).submeshes.size(), 2u);
}
