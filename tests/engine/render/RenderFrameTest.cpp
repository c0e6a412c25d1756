// Offscreen frames checked at chosen pixels: an orthographic camera looking
// along +z maps world x, y in -1..1 onto a 64x64 frame, so each check names
// the pixel a shape must (or must not) cover. Unlit materials give exact colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawApi.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshKit.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

// Renders small scenes offscreen and compares a few pixels with colours worked out by hand. Scenes
// are built from game objects, the World is stepped by a frame, then the result is read from the
// render system's pixels, its draw statistics or a screenshot file. The platform is shared by the
// whole suite, while the world, render system and log capture are new for each test. Tests that
// run a table of cases make a further World per row: GameObject::Create names no world, so they
// count on new objects landing in the World made last, and they read from that row's own render
// system.
constexpr int Size = 64;

struct Rgba {
    int r, g, b, a;
};

// Members are destroyed in reverse order, so m_World, which owns the render system, goes before
// m_Log and long before the suite's platform. Errors logged while the world is torn down come
// after TearDown's check and are not counted.
class RenderFrameTest : public ::testing::Test {
protected:
    // The platform holds the GL context that the tests' render systems draw with. It is made once
    // and must outlive them; the fixture objects are gone by the time TearDownTestSuite deletes
    // it.
    static void SetUpTestSuite() {
        PlatformOptions o;
        o.headless = true;
        o.width = o.height = Size;
        s_Platform = Platform::Create(o).release();
    }
    static void TearDownTestSuite() {
        delete s_Platform;
        s_Platform = nullptr;
    }

    void SetUp() override {
        // The capture starts before the render system is built, so errors from its construction
        // count too. It also has to come before the ASSERT below: when that fails, the test body
        // is skipped but TearDown still runs and dereferences m_Log.
        m_Log = std::make_unique<LogCapture>();
        ASSERT_TRUE(s_Platform->HasGl()) << "no offscreen GL context";
        PlatformOptions o;
        o.headless = true;
        o.width = o.height = Size;
        // One sample per pixel keeps edges unblended, so a probe gives either the shape's colour
        // or what lies behind it.
        o.msaa = 0;
        // Kept for the tests that build a second render system with the same settings, or with a
        // different sample count.
        m_Options = o;
        // The world owns the system; m_Render is a borrowed pointer that stays good as long as
        // m_World does.
        m_Render = &m_World.AddSystem(std::make_unique<RenderSystem>(*s_Platform, o));
    }

    // An orthographic camera at z = -5 showing x, y in -1..1.
    Camera& MakeCamera(Color background = Color::Black(), float depth = 0) {
        GameObject& g = GameObject::Create("Cam");
        g.GetTransform().SetPosition({0, 0, -5});
        auto& c = g.AddComponent<Camera>();
        c.m_Orthographic = true;
        // This is half the view's height. The frame is square, so 1 gives -1..1 in x as well, the
        // mapping that At() relies on.
        c.m_OrthographicSize = 1;
        c.m_BackgroundColor = background;
        c.m_Depth = depth;
        return c;
    }

    // Without lighting the material's colour reaches the frame unchanged, which lets the tests
    // name exact values. The queue matters for the blended cases, where it comes before distance
    // in the draw order.
    static std::shared_ptr<Material> Unlit(Color c, int queue = RenderQueue::Geometry) {
        auto m = Material::Make(c, queue);
        m->SetShading(ShadingModel::Unlit);
        return m;
    }

    // Takes the full width and height, so a size of {1, 1} at the origin covers -0.5..0.5. Each
    // call builds a new mesh, so two quads made here do not share one even when they share a
    // material. The world owns the returned renderer; callers use it to turn the quad, change its
    // layer or swap its mesh.
    MeshRenderer& Quad(Vec3 pos, Vec2 size, std::shared_ptr<Material> m) {
        GameObject& g = GameObject::Create("Quad");
        g.GetTransform().SetPosition(pos);
        auto& r = g.AddComponent<MeshRenderer>();
        r.SetMesh(MeshKit::Quad(size));
        r.SetSharedMaterial(std::move(m));
        return r;
    }

    // The pixel under world (x, y) with the camera above.
    Rgba At(float x, float y) {
        // World -1..1 becomes pixel 0..64, truncated: 0 gives 32 and 0.8 gives int(57.6) = 57.
        // Rows count from the bottom, so +y is up. A coordinate of 1 would give 64, one past the
        // last pixel, so probes stay below it. This holds for a camera of size 1 in m_World, not
        // for the worlds that tests make themselves.
        int px = int((x + 1) * 0.5f * Size), py = int((y + 1) * 0.5f * Size);
        std::uint8_t c[4] = {};
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. After a failed read the caller gets zeros, which look like black, but the test is
        // already marked as failed.
        EXPECT_TRUE(m_Render->ReadPixel(px, py, c));
        return {c[0], c[1], c[2], c[3]};
    }

    // Shader build failures and GL errors are logged as errors.
    void TearDown() override { EXPECT_EQ(m_Log->Errors(), 0) << m_Log->Text(); }

    void Frame() { m_World.Frame(1.0 / 60); }

    static Platform* s_Platform;
    std::unique_ptr<LogCapture> m_Log;
    World m_World;
    RenderSystem* m_Render = nullptr;
    PlatformOptions m_Options;
};
Platform* RenderFrameTest::s_Platform = nullptr;

// Compares red, green and blue and ignores alpha, so the fourth number in the expected colours is
// not checked. The tolerance absorbs rounding in blending: half of 255 is 127.5 and a quarter is
// 63.75, written as 128 and 64 in the tables.
void ExpectColor(Rgba got, Rgba want, const char* what, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(RenderFrameTest, ColouredQuadCoversItsCentreAndNotBeyond) {
    MakeCamera(Color::Bytes(0, 0, 255));
    Quad({0, 0, 0}, {1, 1}, Unlit(Color::Bytes(255, 0, 0)));
    Frame();
    ExpectColor(At(0, 0), {255, 0, 0, 255}, "centre of the quad");
    ExpectColor(At(0.8f, 0.8f), {0, 0, 255, 255}, "outside the quad: background");
    // Clearing the background is not counted as a draw, so the quad alone gives one call and its
    // two triangles.
    EXPECT_EQ(m_Render->LastStats().drawCalls, 1);
    EXPECT_EQ(m_Render->LastStats().triangles, 2);
}

TEST_F(RenderFrameTest, FaceAwayFromTheCameraIsCulledUnlessDoubleSided) {
    MakeCamera();
    auto single = Unlit(Color::Bytes(255, 0, 0));
    auto twoSided = Unlit(Color::Bytes(0, 255, 0));
    twoSided->SetDoubleSided(true);
    // Half a turn about y keeps the quad in place, since it turns about its own centre, and shows
    // its back to the camera. The two quads cover x -0.8..-0.2 and 0.2..0.8, so the probes at -0.5
    // and 0.5 hit one each.
    Quad({-0.5f, 0, 0}, {0.6f, 0.6f}, single).GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    Quad({0.5f, 0, 0}, {0.6f, 0.6f}, twoSided).GetTransform().SetRotation(Quat::Euler(0, 180, 0));
    Frame();
    ExpectColor(At(-0.5f, 0), {0, 0, 0, 255}, "back face culled");
    ExpectColor(At(0.5f, 0), {0, 255, 0, 255}, "double-sided back face drawn");
}

// Two half-transparent quads over a black background, red at z = 0 and blue
// at z = 1 (farther). Blended geometry is drawn by queue, then back to front;
// whichever is drawn last dominates the overlap.
TEST_F(RenderFrameTest, BlendedQuadsFollowQueueThenDistance) {
    struct Row {
        const char* name;
        int redQueue, blueQueue;
        Rgba overlap;
    };
    // Each layer is mixed half and half with what is already there. Blue over black gives 127.5
    // blue; red over that gives 127.5 red and halves the blue to 63.75, hence {128, 0, 64}. With
    // blue last the two numbers swap places.
    const Row rows[] = {
        // same queue: back to front, so the nearer red goes last
        {"same queue, back to front", 3000, 3000, {128, 0, 64, 255}},
        // a later queue wins even when it is farther away
        {"blue in a later queue is drawn last", 3000, 3100, {64, 0, 128, 255}},
        // an earlier queue goes first even when it is nearer
        {"red in an earlier queue is drawn first", 2900, 3000, {64, 0, 128, 255}},
    };
    for (const Row& r : rows) {
        // A new world per row, so the quads of the row before do not show in this one. The
        // fixture's m_World is not stepped here, and At() would read the wrong render system.
        World world;
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(*s_Platform, m_Options));
        MakeCamera();
        Quad({0, 0, 0}, {1, 1}, Unlit(Color(1, 0, 0, 0.5f), r.redQueue));
        Quad({0, 0, 1}, {1, 1}, Unlit(Color(0, 0, 1, 0.5f), r.blueQueue));
        world.Frame(1.0 / 60);
        std::uint8_t c[4];
        ASSERT_TRUE(render.ReadPixel(Size / 2, Size / 2, c));
        ExpectColor({c[0], c[1], c[2], c[3]}, r.overlap, r.name);
    }
}

// A fading backdrop: a half-transparent red quad in front, drawn first, and a
// half-transparent blue one behind it in a later queue. Without depth writes
// the later blue blends over the red; a blended material that writes depth
// keeps whatever is behind it hidden where it stands.
TEST_F(RenderFrameTest, BlendedMaterialThatWritesDepthHidesLaterOnesBehindIt) {
    struct Row {
        const char* name;
        const char* redJson;
        Rgba overlap;
    };
    // Queue 3000 comes before blue's 3100, so red is drawn first in both rows. Without its depth,
    // blue halves the red to 64 and adds 128 of its own. With depth written at z = 0, the blue at
    // z = 1 is rejected and red over black stays at 128.
    const Row rows[] = {
        {"no depth write: blue drawn over red", R"({"color": [1, 0, 0, 0.5], "queue": 3000, "shading": "unlit"})",
         {64, 0, 128, 255}},
        {"depth write: blue fails the depth test behind red",
         R"({"color": [1, 0, 0, 0.5], "queue": 3000, "shading": "unlit", "depthWrite": true})", {128, 0, 0, 255}},
    };
    for (const Row& r : rows) {
        World world;
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(*s_Platform, m_Options));
        MakeCamera();
        Json j;
        ASSERT_TRUE(ParseJson(r.redJson, j));
        Quad({0, 0, 0}, {1, 1}, Material::FromJson(j, "Material/Fade.json"));
        Quad({0, 0, 1}, {1, 1}, Unlit(Color(0, 0, 1, 0.5f), 3100));
        world.Frame(1.0 / 60);
        std::uint8_t c[4];
        ASSERT_TRUE(render.ReadPixel(Size / 2, Size / 2, c));
        ExpectColor({c[0], c[1], c[2], c[3]}, r.overlap, r.name);
    }
}

TEST_F(RenderFrameTest, OpaqueNearerQuadHidesFartherOneWhateverTheOrder) {
    MakeCamera();
    // The quads are created middle, nearest, farthest, so creation order matches neither depth
    // order. Their half-widths are 0.5, 0.25 and 0.75: the probe at 0.4 is past the red but on the
    // blue, and the one at 0.65 is past the blue but on the green.
    Quad({0, 0, 1}, {1, 1}, Unlit(Color::Bytes(0, 0, 255)));
    Quad({0, 0, 0}, {0.5f, 0.5f}, Unlit(Color::Bytes(255, 0, 0)));
    Quad({0, 0, 2}, {1.5f, 1.5f}, Unlit(Color::Bytes(0, 255, 0)));
    Frame();
    ExpectColor(At(0, 0), {255, 0, 0, 255}, "nearest");
    ExpectColor(At(0.4f, 0), {0, 0, 255, 255}, "middle");
    ExpectColor(At(0.65f, 0), {0, 255, 0, 255}, "farthest");
}

TEST_F(RenderFrameTest, RepeatedMeshAndMaterialAreOneInstancedDraw) {
    MakeCamera();
    // One mesh and one material are shared by five renderers, which is what lets them merge. The
    // Quad() helper would make a mesh per call, so the objects are built by hand.
    auto mesh = MeshKit::Quad({0.2f, 0.2f});
    auto mat = Unlit(Color::Bytes(255, 255, 0));
    for (int i = 0; i < 5; ++i) {
        GameObject& g = GameObject::Create("Q");
        g.GetTransform().SetPosition({-0.8f + 0.4f * float(i), 0, 0});
        auto& r = g.AddComponent<MeshRenderer>();
        r.SetMesh(mesh);
        r.SetSharedMaterial(mat);
    }
    Frame();
    EXPECT_EQ(m_Render->LastStats().drawCalls, 1);
    EXPECT_EQ(m_Render->LastStats().triangles, 10);
    for (int i = 0; i < 5; ++i) ExpectColor(At(-0.8f + 0.4f * float(i), 0), {255, 255, 0, 255}, "each instance drawn");
}

TEST_F(RenderFrameTest, SharedMaterialChangesEveryUserAndOwnCopyOnlyOne) {
    MakeCamera();
    auto shared = Unlit(Color::Bytes(255, 0, 0));
    MeshRenderer& a = Quad({-0.5f, 0, 0}, {0.6f, 0.6f}, shared);
    Quad({0.5f, 0, 0}, {0.6f, 0.6f}, shared);
    // The colour is changed after both renderers were given the material, so it reaches them only
    // if they refer to the same object.
    shared->SetColor(Color::Bytes(0, 255, 0));
    Frame();
    ExpectColor(At(-0.5f, 0), {0, 255, 0, 255}, "shared change reaches a");
    ExpectColor(At(0.5f, 0), {0, 255, 0, 255}, "shared change reaches b");
    // GetMaterial() gives this renderer a copy of its own to change. The other renderer and the
    // shared material keep their green, as checked below.
    a.GetMaterial().SetColor(Color::Bytes(0, 0, 255));
    Frame();
    ExpectColor(At(-0.5f, 0), {0, 0, 255, 255}, "own copy changes a");
    ExpectColor(At(0.5f, 0), {0, 255, 0, 255}, "b keeps the shared colour");
    EXPECT_EQ(shared->GetColor(), Color::Bytes(0, 255, 0));
}

TEST_F(RenderFrameTest, SecondCameraClearingDepthOnlyDrawsItsLayerOverTheFirst) {
    Camera& first = MakeCamera(Color::Bytes(255, 0, 0), 0);
    // The masks split the layers: the first camera sees everything but layer 8, the second nothing
    // else. The second has the higher depth and so draws later, and since it clears depth alone,
    // its own blue background must not show anywhere.
    first.m_CullingMask = ~(1 << 8);
    Camera& second = MakeCamera(Color::Bytes(0, 0, 255), 1);
    second.m_ClearFlags = CameraClear::DepthOnly;
    second.m_CullingMask = 1 << 8;
    MeshRenderer& q = Quad({0, 0, 0}, {0.5f, 0.5f}, Unlit(Color::Bytes(0, 255, 0)));
    q.GetGameObject().SetLayer(8);
    Quad({0.7f, 0.7f, 0}, {0.3f, 0.3f}, Unlit(Color::Bytes(255, 255, 255)));   // layer 0: first camera only
    Frame();
    ExpectColor(At(0, 0), {0, 255, 0, 255}, "layer 8 drawn by the second camera");
    ExpectColor(At(-0.7f, -0.7f), {255, 0, 0, 255}, "first camera's background kept");
    ExpectColor(At(0.7f, 0.7f), {255, 255, 255, 255}, "layer 0 drawn by the first camera");
}

// A box whose blend shape pushes its side faces out in x by 0.5 at weight 100.
TEST_F(RenderFrameTest, BlendShapeWidensTheSilhouette) {
    struct Row {
        float weight;
        bool coversEdge;   // world x = 0.6, beyond the unswollen half-width 0.4
    };
    // The half-width is 0.4 + 0.5 * weight / 100: weight 30 gives 0.55, short of the probe at 0.6,
    // and weight 60 gives 0.7, beyond it.
    const Row rows[] = {{0, false}, {30, false}, {60, true}, {100, true}};
    auto mesh = MeshKit::Box({0.8f, 0.8f, 0.8f});
    BlendShape wide{"Wide", {}, {}};
    // One delta per vertex, in the order of the positions. The sign follows the side the vertex is
    // on, so the box widens both ways instead of sliding.
    for (Vec3 p : mesh->positions) wide.deltaPositions.push_back({p.x > 0 ? 0.5f : -0.5f, 0, 0});
    mesh->blendShapes.push_back(wide);
    mesh->RecalculateBounds();
    MakeCamera();
    GameObject& g = GameObject::Create("Swell");
    auto& skin = g.AddComponent<SkinnedMeshRenderer>();
    skin.SetMesh(mesh);
    skin.SetSharedMaterial(Unlit(Color::Bytes(255, 255, 255)));
    // The same world is drawn again for every row with nothing but the weight changed, so a
    // renderer that kept the first frame's shape would fail at weight 60.
    for (const Row& r : rows) {
        skin.SetBlendShapeWeight(0, r.weight);
        Frame();
        ExpectColor(At(0.6f, 0), r.coversEdge ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255},
                    ("weight " + std::to_string(int(r.weight))).c_str());
        ExpectColor(At(0, 0), {255, 255, 255, 255}, "centre always covered");
    }
}

// A thin bar from y = 0 to y = 0.8: its lower half follows bone 0 at the
// origin, its upper half bone 1 at y = 0.4. Turning bone 1 by -90 degrees
// about z swings the top over to +x.
TEST_F(RenderFrameTest, BoneTurnsItsVertices) {
    // Two stacked boxes, one per bone.
    auto mesh = std::make_shared<Mesh>();
    mesh->submeshes.emplace_back();
    for (std::uint8_t bone = 0; bone < 2; ++bone) {
        auto part = MeshKit::Box({0.1f, 0.4f, 0.1f});
        // The number of vertices already in the mesh, taken before this part's are added. The
        // part's own indices start at 0 and are shifted by it, so the second box refers to its own
        // vertices and not to the first box's.
        auto base = std::uint32_t(mesh->positions.size());
        // The boxes are 0.4 tall and centred at 0.2 and 0.6, so they meet at y = 0.4, where bone 1
        // has its joint.
        for (Vec3 p : part->positions) mesh->positions.push_back(p + Vec3{0, 0.2f + 0.4f * bone, 0});
        mesh->normals.insert(mesh->normals.end(), part->normals.begin(), part->normals.end());
        mesh->uvs.insert(mesh->uvs.end(), part->uvs.begin(), part->uvs.end());
        for (std::uint32_t i : part->submeshes[0]) mesh->submeshes[0].push_back(base + i);
        for (std::size_t i = 0; i < part->positions.size(); ++i) {
            mesh->boneIndices.push_back({bone, 0, 0, 0});
            mesh->boneWeights.push_back({1, 0, 0, 0});
        }
    }
    mesh->RecalculateBounds();
    MakeCamera();
    GameObject& root = GameObject::Create("Arm");
    GameObject& b0 = GameObject::Create("B0", &root.GetTransform());
    GameObject& b1 = GameObject::Create("B1", &b0.GetTransform());
    b1.GetTransform().SetLocalPosition({0, 0.4f, 0});
    // A bind pose takes a vertex from the mesh into the bone's space at rest, so both are read
    // before any bone is turned. Taken after the turn, they would cancel it and the bar would stay
    // upright.
    mesh->bindPoses = {b0.GetTransform().GetWorldToLocal(), b1.GetTransform().GetWorldToLocal()};
    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    // The order must match the mesh's bone indices and bind poses: entry 0 is the lower half's
    // bone, entry 1 the upper half's.
    skin.m_Bones = {b0.GetHandle(), b1.GetHandle()};
    skin.SetMesh(mesh);
    skin.SetSharedMaterial(Unlit(Color::Bytes(255, 255, 255)));

    Frame();
    ExpectColor(At(0, 0.75f), {255, 255, 255, 255}, "tip straight up");
    ExpectColor(At(0.35f, 0.4f), {0, 0, 0, 255}, "nothing to the right yet");
    // The tip at (0, 0.75) is 0.35 above the joint at y = 0.4. A turn of -90 degrees lays that
    // length along +x, putting it at (0.35, 0.4), the pixel that was black in the frame before.
    b1.GetTransform().SetLocalRotation(Quat::Euler(0, 0, -90));
    Frame();
    ExpectColor(At(0, 0.75f), {0, 0, 0, 255}, "tip gone from above");
    ExpectColor(At(0.35f, 0.4f), {255, 255, 255, 255}, "tip swung to +x");
    ExpectColor(At(0, 0.2f), {255, 255, 255, 255}, "lower half stays with bone 0");
}

TEST_F(RenderFrameTest, MissingBoneLeavesItsVerticesAtTheBindPose) {
    auto mesh = MeshKit::Box({0.4f, 0.4f, 0.4f});
    mesh->boneIndices.assign(mesh->positions.size(), {0, 0, 0, 0});
    mesh->boneWeights.assign(mesh->positions.size(), {1, 0, 0, 0});
    mesh->bindPoses = {Mat4::Identity()};
    // The vertices are fully bound to bone 0, but the renderer is given no bones. The box must
    // still follow the renderer's own position: left at the origin it would cover x -0.2..0.2 and
    // miss the probe at 0.5.
    MakeCamera();
    GameObject& g = GameObject::Create("NoBones");
    g.GetTransform().SetPosition({0.5f, 0, 0});
    auto& skin = g.AddComponent<SkinnedMeshRenderer>();
    skin.SetMesh(mesh);
    skin.SetSharedMaterial(Unlit(Color::Bytes(255, 255, 255)));
    Frame();
    ExpectColor(At(0.5f, 0), {255, 255, 255, 255}, "drawn at the renderer");
}

// Levels of detail: a sphere (full), a box and a quad, each one bone at the
// origin; an orthographic camera of half height H shows the 0.4-wide shapes
// 0.2 / H of the 64-pixel frame tall.
TEST_F(RenderFrameTest, SkinnedLevelOfDetailFollowsTheScreenHeight) {
    // Binds all vertices to bone 0 and changes the mesh it is given. The bone count sets the
    // number of bind poses, so otherRig, with two against the full mesh's one, stands for a level
    // made for another skeleton.
    auto rigged = [](std::shared_ptr<Mesh> m, int bones) {
        m->boneIndices.assign(m->positions.size(), {0, 0, 0, 0});
        m->boneWeights.assign(m->positions.size(), {1, 0, 0, 0});
        m->bindPoses.assign(std::size_t(bones), Mat4::Identity());
        return m;
    };
    // Every level has the same blend shape, as the levels of one body do.
    auto widened = [](std::shared_ptr<Mesh> m) {
        BlendShape wide{"Wide", {}, {}};
        for (Vec3 p : m->positions) wide.deltaPositions.push_back({p.x > 0 ? 0.5f : -0.5f, 0, 0});
        m->blendShapes.push_back(wide);
        return m;
    };
    auto full = widened(rigged(MeshKit::Sphere(0.2f, 16, 8), 1));
    auto box = widened(rigged(MeshKit::Box({0.4f, 0.4f, 0.4f}), 1));
    auto quad = rigged(MeshKit::Quad({0.4f, 0.4f}), 1);
    auto otherRig = rigged(MeshKit::Box({0.4f, 0.4f, 0.4f}), 2);
    struct Row {
        const char* name;
        float halfHeight;
        bool firstLevelFitsTheBones;
        float fat;
        std::int64_t triangles;
    };
    // Heights in pixels are 0.2 / H * 64: 12.8 at H = 1, above both limits; about 4.3 at H = 3,
    // between 6.4 and 3.2; 1.28 at H = 10, below both. The triangle count tells which mesh was
    // drawn: 12 for the box, 2 for the quad.
    const Row rows[] = {
        {"close: the full mesh", 1, true, 0, std::int64_t(full->TriangleCount())},
        {"a third as tall: level 1", 3, true, 0, 12},
        {"a tenth as tall: level 2", 10, true, 0, 2},
        {"level 1 on another skeleton: the full mesh instead", 3, false, 0, std::int64_t(full->TriangleCount())},
        {"level 1 takes the blend shapes too", 3, true, 100, 12},
    };
    for (const Row& r : rows) {
        World world;
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(*s_Platform, m_Options));
        MakeCamera().m_OrthographicSize = r.halfHeight;
        GameObject& g = GameObject::Create("Far");
        auto& skin = g.AddComponent<SkinnedMeshRenderer>();
        skin.SetMesh(full);
        // The full mesh is level 0 and is not in this list. m_LodScreenPixels runs alongside it,
        // each entry being the height under which that level takes over.
        skin.m_LodMeshes = {r.firstLevelFitsTheBones ? box : otherRig, quad};
        skin.m_LodScreenPixels = {6.4f, 3.2f};   // a tenth and a twentieth of the frame
        skin.SetBlendShapeWeight(0, r.fat);
        skin.SetSharedMaterial(Unlit(Color::Bytes(255, 255, 255)));
        world.Frame(1.0 / 60);
        EXPECT_EQ(render.LastStats().triangles, r.triangles) << r.name;
        if (r.fat > 0) {
            // 0.5 beyond each side of the box: 0.7 from the centre, 7 of 32 pixels at this scale.
            std::uint8_t c[4];
            // At half height 3 this is int(6.4) = 6 pixels right of the centre. The widened box
            // reaches about 7.5 pixels and the plain one about 2, so white here means the level
            // was deformed as well.
            ASSERT_TRUE(render.ReadPixel(Size / 2 + int(0.6f / r.halfHeight * Size / 2), Size / 2, c));
            EXPECT_EQ(c[0], 255) << r.name;
        }
    }
}

// A blended material that writes depth and is solid everywhere is drawn with
// the opaque geometry; anything translucent in it must still blend.
TEST_F(RenderFrameTest, SolidBlendedMaterialLooksTheSameAsBlendingIt) {
    struct Row {
        const char* name;
        const char* json;
        float vertexAlpha;
        Rgba centre;   // a red quad on grey, a blue one behind it
    };
    // Over grey 128, red at half strength gives (255 + 128) / 2 = 191.5 and halves the other
    // channels to 64, whether the half comes from the material or the vertices. Adding red instead
    // saturates that channel and leaves green and blue at 128. The blue quad shows in none of the
    // rows, as red writes its depth in each.
    const Row rows[] = {
        {"solid: red, and it hides the blue", R"({"color": [1, 0, 0, 1], "queue": 3000, "shading": "unlit", "depthWrite": true})",
         1, {255, 0, 0, 255}},
        {"translucent colour blends", R"({"color": [1, 0, 0, 0.5], "queue": 3000, "shading": "unlit", "depthWrite": true})",
         1, {192, 64, 64, 255}},
        {"translucent vertices blend", R"({"color": [1, 0, 0, 1], "queue": 3000, "shading": "unlit", "depthWrite": true})",
         0.5f, {192, 64, 64, 255}},
        {"additive adds", R"({"color": [1, 0, 0, 1], "queue": 3000, "shading": "unlit", "depthWrite": true, "additive": true})",
         1, {255, 128, 128, 255}},
    };
    for (const Row& r : rows) {
        World world;
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(*s_Platform, m_Options));
        MakeCamera(Color::Bytes(128, 128, 128));
        Json j;
        ASSERT_TRUE(ParseJson(r.json, j));
        // The blue quad behind is drawn after the red one (a later queue) and fails the depth test where red wrote.
        Quad({0, 0, 1}, {1, 1}, Unlit(Color::Bytes(0, 0, 255), 3100));
        MeshRenderer& red = Quad({0, 0, 0}, {1, 1}, Material::FromJson(j, "Material/Red.json"));
        // Replaces the mesh Quad() made with one that carries a colour per vertex, so that
        // translucency can come from the mesh while the material's own alpha is 1.
        auto mesh = MeshKit::Quad({1, 1});
        mesh->colors.assign(mesh->positions.size(), Color(1, 1, 1, r.vertexAlpha));
        red.SetMesh(mesh);
        world.Frame(1.0 / 60);
        std::uint8_t c[4];
        ASSERT_TRUE(render.ReadPixel(Size / 2, Size / 2, c));
        ExpectColor({c[0], c[1], c[2], c[3]}, r.centre, r.name);
    }
}

// Draws two batches in frame pixels with the origin at the bottom left. The vertex arrays are
// locals, so the pointers in the batch descriptions are good only until DrawOverlay returns.
class PixelOverlay : public OverlayDrawable {
public:
    int OverlayOrder() const override { return 0; }
    void DrawOverlay(DrawContext& ctx) override {
        // A 16x16 green square at the bottom left, and a 32-pixel blue band clipped to x 40..48.
        DrawVertex band[6] = {{{32, 0, 0}, {0, 0}, Color(0, 0, 1)},  {{64, 0, 0}, {1, 0}, Color(0, 0, 1)},
                              {{64, 32, 0}, {1, 1}, Color(0, 0, 1)}, {{32, 0, 0}, {0, 0}, Color(0, 0, 1)},
                              {{64, 32, 0}, {1, 1}, Color(0, 0, 1)}, {{32, 32, 0}, {0, 1}, Color(0, 0, 1)}};
        DrawBatchDesc clipped;
        clipped.vertices = band;
        clipped.vertexCount = 6;
        // Columns 40 to 47 remain of a band that spans 32 to 63, so the test can probe inside the
        // clip and on both sides of it.
        clipped.clipX = 40, clipped.clipY = 0, clipped.clipW = 8, clipped.clipH = 64;
        ctx.Submit(clipped);
        DrawVertex v[6] = {{{0, 0, 0}, {0, 0}, Color(0, 1, 0)},   {{16, 0, 0}, {1, 0}, Color(0, 1, 0)},
                           {{16, 16, 0}, {1, 1}, Color(0, 1, 0)}, {{0, 0, 0}, {0, 0}, Color(0, 1, 0)},
                           {{16, 16, 0}, {1, 1}, Color(0, 1, 0)}, {{0, 16, 0}, {0, 1}, Color(0, 1, 0)}};
        // A new description with no clip set. The square lies outside the first batch's clip, so
        // it shows only if that clip does not carry over to the next batch.
        DrawBatchDesc d;
        d.vertices = v;
        d.vertexCount = 6;
        d.blend = DrawBlend::Opaque;
        ctx.Submit(d);
        width = ctx.ScreenWidth();
    }
    // Filled in while drawing. It starts at 0, so the final check against the frame's width also
    // proves that DrawOverlay ran.
    int width = 0;
};

TEST_F(RenderFrameTest, OverlayDrawsInPixelsOverTheScene) {
    MakeCamera(Color::Bytes(0, 0, 255));
    // The quad fills the whole view, so red at a probe means that the overlay left the pixel
    // alone.
    Quad({0, 0, 0}, {2, 2}, Unlit(Color::Bytes(255, 0, 0)));
    PixelOverlay overlay;
    DrawRegistry::Add(&overlay);
    Frame();
    // The registry was given the address of a local. It is removed before the ASSERTs below, which
    // can leave the function early and would otherwise leave a dangling pointer behind.
    DrawRegistry::Remove(&overlay);
    std::uint8_t c[4];
    ASSERT_TRUE(m_Render->ReadPixel(8, 8, c));
    ExpectColor({c[0], c[1], c[2], c[3]}, {0, 255, 0, 255}, "overlay over the quad");
    ASSERT_TRUE(m_Render->ReadPixel(20, 20, c));
    ExpectColor({c[0], c[1], c[2], c[3]}, {255, 0, 0, 255}, "scene beyond the overlay");
    ASSERT_TRUE(m_Render->ReadPixel(44, 10, c));
    ExpectColor({c[0], c[1], c[2], c[3]}, {0, 0, 255, 255}, "band inside its clip");
    ASSERT_TRUE(m_Render->ReadPixel(36, 10, c));
    ExpectColor({c[0], c[1], c[2], c[3]}, {255, 0, 0, 255}, "band clipped left of x 40");
    ASSERT_TRUE(m_Render->ReadPixel(52, 10, c));
    ExpectColor({c[0], c[1], c[2], c[3]}, {255, 0, 0, 255}, "band clipped right of x 48");
    EXPECT_EQ(overlay.width, Size);
}

// A 2x2 texture drawn with nearest filtering, then one texel changed through
// Update between frames (the path the UI's glyph atlas takes).
TEST_F(RenderFrameTest, TextureAndItsSubRectangleUpdatesReachTheScreen) {
    // RGBA texels, bottom row first: red, green, then blue, white. The quad fills the view, so
    // each texel covers a quarter of it and the probes at 0.5 either way land mid-texel.
    std::uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto tex = Texture::Create(2, 2, px);
    tex->SetFilter(TextureFilter::Nearest);
    auto mat = Unlit(Color::White());
    mat->SetTexture(tex);
    MakeCamera();
    Quad({0, 0, 0}, {2, 2}, mat);
    Frame();
    ExpectColor(At(-0.5f, -0.5f), {255, 0, 0, 255}, "bottom-left texel");
    ExpectColor(At(0.5f, -0.5f), {0, 255, 0, 255}, "bottom-right texel");
    ExpectColor(At(-0.5f, 0.5f), {0, 0, 255, 255}, "top-left texel");
    std::uint8_t yellow[4] = {255, 255, 0, 255};
    // Changes the white top-right texel alone, after the texture has already been drawn once. The
    // check on its blue neighbour catches an update that spills over or lands in the wrong place.
    tex->Update(1, 1, 1, 1, yellow);
    Frame();
    ExpectColor(At(0.5f, 0.5f), {255, 255, 0, 255}, "updated texel");
    ExpectColor(At(-0.5f, 0.5f), {0, 0, 255, 255}, "neighbour untouched");
}

TEST_F(RenderFrameTest, ScreenshotFileHoldsTheFrame) {
    std::string path = ::testing::TempDir() + "/fitrun-shot-test/shot.png";
    // A file left by an earlier run would otherwise be read back and pass even if no screenshot
    // were written.
    std::filesystem::remove(path);
    MakeCamera(Color::Bytes(0, 0, 255));
    Quad({0, 0, 0}, {1, 1}, Unlit(Color::Bytes(255, 0, 0)));
    m_Render->RequestScreenshot(path);
    Frame();
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    std::string err;
    ASSERT_TRUE(PngFile::Read(path, px, w, h, err)) << err;
    ASSERT_EQ(w, Size);
    ASSERT_EQ(h, Size);
    // Four bytes per pixel, Size pixels per row: pixel (32, 32) starts at (32 * 64 + 32) * 4 =
    // 8320.
    const std::uint8_t* centre = &px[(std::size_t(Size / 2) * Size + Size / 2) * 4];
    const std::uint8_t* corner = &px[(std::size_t(2) * Size + 2) * 4];
    ExpectColor({centre[0], centre[1], centre[2], 255}, {255, 0, 0, 255}, "centre in the file");
    ExpectColor({corner[0], corner[1], corner[2], 255}, {0, 0, 255, 255}, "bottom-left corner in the file");
}

TEST_F(RenderFrameTest, DepthTextureIsKeptOnlyForCamerasThatAskForIt) {
    Camera& plain = MakeCamera();
    Camera& deep = MakeCamera(Color::Black(), 1);
    deep.m_DepthTexture = true;
    deep.m_ClearFlags = CameraClear::DepthOnly;
    // The right half of the frame. The kept depth has the size of this viewport, 32 by 64, and not
    // that of the whole frame.
    deep.m_Rect = {0.5f, 0, 0.5f, 1};
    Quad({0, 0, 0}, {1, 1}, Unlit(Color::Bytes(255, 0, 0)));
    Frame();
    int w = 0, h = 0;
    EXPECT_EQ(m_Render->CameraDepthTexture(plain), 0u);
    EXPECT_NE(m_Render->CameraDepthTexture(deep, &w, &h), 0u);
    EXPECT_EQ(w, Size / 2) << "the camera's viewport";
    EXPECT_EQ(h, Size);
    deep.m_DepthTexture = false;
    // Clearing the flag takes effect with the next frame, so one is drawn before asking again.
    Frame();
    EXPECT_EQ(m_Render->CameraDepthTexture(deep), 0u) << "not kept once the flag is off";

    // From a multisampled frame too (a resolve of the depth; a GL error would fail the test).
    World msaaWorld;
    PlatformOptions o = m_Options;
    o.msaa = 4;
    auto& render = msaaWorld.AddSystem(std::make_unique<RenderSystem>(*s_Platform, o));
    Camera& cam = MakeCamera();
    cam.m_DepthTexture = true;
    Quad({0, 0, 0}, {1, 1}, Unlit(Color::Bytes(255, 0, 0)));
    msaaWorld.Frame(1.0 / 60);
    EXPECT_NE(render.CameraDepthTexture(cam), 0u);
}

TEST_F(RenderFrameTest, AFrameBufferTheDriverCannotMultisampleFallsBackToFewerSamples) {
    struct Row {
        int asked, driverMax, used;
        std::vector<const char*> warnings;
        bool ready;
    };
    // The count is halved until the driver accepts it, with a warning per step; one sample means
    // no multisampling and is reported as 0. With a driver limit of 1, a request for 4 tries 4,
    // then 2, then goes without. A limit of -1 refuses nothing.
    const Row rows[] = {
        {4, -1, 4, {}, true},
        {4, 2, 2, {"with 4 samples cannot be made; using 2 samples"}, true},
        {4, 1, 0, {"with 4 samples cannot be made; using 2 samples", "with 2 samples cannot be made; using no multisampling"}, true},
    };
    for (const Row& r : rows) {
        RenderSystem::RefuseSamplesAboveForTesting(r.driverMax);
        LogCapture log;
        World w;
        PlatformOptions o = m_Options;
        o.msaa = r.asked;
        auto& render = w.AddSystem(std::make_unique<RenderSystem>(*s_Platform, o));
        // The limit is static and outlasts this render system, so it is lifted as soon as the
        // system is built and before any ASSERT could leave the loop, or later tests would run
        // with it.
        RenderSystem::RefuseSamplesAboveForTesting(-1);
        EXPECT_EQ(render.Ready(), r.ready) << r.asked;
        EXPECT_EQ(render.Samples(), std::min(r.used, r.asked)) << r.asked << " " << log.Text();
        for (const char* warning : r.warnings) EXPECT_TRUE(log.Contains(warning)) << warning << "\n" << log.Text();
        EXPECT_EQ(log.Errors(), 0) << log.Text();
        // It draws: a red quad over a black background.
        MakeCamera();
        Quad({0, 0, 0}, {1, 1}, Unlit(Color::Bytes(255, 0, 0)));
        w.Frame(1.0 / 60);
        std::uint8_t px[4] = {0, 0, 0, 0};
        ASSERT_TRUE(render.ReadPixel(Size / 2, Size / 2, px)) << r.asked;
        EXPECT_GT(px[0], 200) << r.asked;
    }
}

TEST_F(RenderFrameTest, LitFaceTowardsTheLightIsBrighterThanAwayFromIt) {
    MakeCamera();
    GameObject& g = GameObject::Create("Ball");
    auto& r = g.AddComponent<MeshRenderer>();
    r.SetMesh(MeshKit::Sphere(0.9f, 32, 24));
    r.SetSharedMaterial(Material::Make(Color::Bytes(200, 200, 200)));
    // No Light component: the default sun comes from the upper right, behind the camera.
    Frame();
    // Both probes are on the ball, 0.64 and 0.78 from its centre against a radius of 0.9, so the
    // darker one is shaded surface and not the black background.
    Rgba lit = At(0.45f, 0.45f), dark = At(-0.55f, -0.55f);
    EXPECT_GT(lit.r, dark.r + 40);
}

} // namespace
