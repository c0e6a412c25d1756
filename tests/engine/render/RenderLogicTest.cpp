// What the renderer decides without drawing: which cameras are about to draw
// which renderers (culling, layer masks, enabled state), camera maths, the
// main camera, materials and textures. Runs with no GL context.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawApi.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshKit.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

using namespace eng;

namespace {

// Each call appends one camera name, so comparing the whole vector checks which cameras called,
// how many times and in what order.
class Probe : public WillRenderListener {
public:
    void OnWillRenderObject(const Camera& camera) override { seen.push_back(camera.GetName()); }
    std::vector<std::string> seen;
};

// A world with a render system that can run whole frames without GL. Passing true for
// cullListenedOnly limits culling to renderers that have a listener; the default processes them
// all.
struct NoGlWorld {
    explicit NoGlWorld(bool cullListenedOnly = false) {
        PlatformOptions o;
        o.headless = o.noRender = true;
        o.cullListenedOnly = cullListenedOnly;
        o.width = 1080;
        o.height = 1920;
        // The platform has to be added first, because the render system is constructed with a
        // reference to it. Both get the same options, so they agree on noRender.
        auto& p = world.AddSystem(Platform::Create(o));
        render = &world.AddSystem(std::make_unique<RenderSystem>(p, o));
    }
    World world;
    // Non-owning: the system was moved into the world, so this pointer is good only as long as the
    // world is.
    RenderSystem* render = nullptr;
};

// The position is set before LookAt, since the direction towards the target depends on where the
// camera stands. Create takes no world argument, so the tests build their world before calling
// this.
Camera& MakeCamera(const char* name, Vec3 pos, Vec3 target) {
    GameObject& g = GameObject::Create(name);
    g.GetTransform().SetPosition(pos);
    g.GetTransform().LookAt(target);
    return g.AddComponent<Camera>();
}

TEST(RenderLogic, WillRenderListenersHearEachCameraThatDrawsTheRenderer) {
    struct Row {
        const char* name;
        Vec3 position;      // of the renderer
        int layer;
        bool enabled;
        std::vector<std::string> expected;
    };
    // Both cameras look towards +z from z = -5 and z = -8, so a box at z = -20 is behind them. At
    // x = 60, z = 5 the box is 10 units ahead of the near camera but 60 to the side, about 80
    // degrees off its axis.
    const Row rows[] = {
        {"in front of both cameras", {0, 0, 5}, 0, true, {"StageCamera", "StageCamera_Tooi"}},
        {"on a layer only the far camera draws", {0, 0, 5}, 3, true, {"StageCamera_Tooi"}},
        {"behind both cameras: culled", {0, 0, -20}, 0, true, {}},
        {"far off to the side: culled", {60, 0, 5}, 0, true, {}},
        {"disabled renderer", {0, 0, 5}, 0, false, {}},
    };
    for (const Row& r : rows) {
        NoGlWorld w;
        // Clears bit 3 and leaves the other bits set, so this camera skips layer 3 but still draws
        // layer 0.
        MakeCamera("StageCamera", {0, 1, -5}, {0, 0, 5}).m_CullingMask = ~(1 << 3);
        Camera& far = MakeCamera("StageCamera_Tooi", {0, 2, -8}, {0, 0, 5});
        // The greater depth makes this camera draw second, which is why its name comes last in the
        // expected lists.
        far.m_Depth = 1;
        GameObject& g = GameObject::Create("Thing");
        g.SetLayer(r.layer);
        g.GetTransform().SetPosition(r.position);
        auto& mr = g.AddComponent<MeshRenderer>();
        mr.m_Shape = "box";
        Probe probe;
        mr.AddWillRenderListener(&probe);
        mr.SetEnabled(r.enabled);
        w.world.Frame(1.0 / 60);
        EXPECT_EQ(probe.seen, r.expected) << r.name;
        // Visibility must agree with the listener calls: the renderer counts as visible exactly
        // when at least one camera drew it.
        EXPECT_EQ(mr.IsVisible(), !r.expected.empty()) << r.name;
        // The probe is a local declared after the world, so it is destroyed first; it is taken off
        // before its address goes stale.
        mr.RemoveWillRenderListener(&probe);
    }
}

// A skinned mesh's culling box takes two corners per axis and bone instead of
// all eight; it must be exactly the box of all eight transformed corners.
TEST(RenderLogic, SkinnedBoundsAreTheBoxOfEveryTransformedCorner) {
    Mesh mesh;
    // The box is deliberately lopsided about the origin on x and z, so mixing up its min and max
    // corners changes the result.
    mesh.boundsMin = {-0.3f, 0.0f, -0.25f};
    mesh.boundsMax = {0.35f, 1.8f, 0.2f};
    // A fixed seed gives the generator the same sequence on each run, so a failing round can be
    // reproduced from its number.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f), angle(-180.0f, 180.0f), scale(0.2f, 2.0f);
    for (int round = 0; round < 300; ++round) {
        std::vector<Mat4> skin;
        // Runs through one to five bones: round 7, for example, gives 1 + 7 % 5 = 3.
        for (int bone = 0; bone < 1 + round % 5; ++bone) {
            Vec3 s{scale(rng), scale(rng), scale(rng)};
            // A negative scale swaps which end of the box yields the smaller coordinate, so code
            // that assumes min maps to min fails here.
            if (round % 3 == 0) s.x = -s.x;   // mirrored bones
            skin.push_back(Mat4::TRS({any(rng), any(rng), any(rng)}, Quat::Euler(angle(rng), angle(rng), angle(rng)), s));
        }
        Vec3 lo, hi, wantLo, wantHi;
        bool first = true;
        for (const Mat4& m : skin)
            for (int c = 0; c < 8; ++c) {
                // Bits 0, 1 and 2 of c choose max over min for x, y and z. For c = 5 (binary 101)
                // the corner is max x, min y, max z.
                Vec3 p{c & 1 ? mesh.boundsMax.x : mesh.boundsMin.x, c & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                       c & 4 ? mesh.boundsMax.z : mesh.boundsMin.z};
                Vec3 w = m.MultiplyPoint3x4(p);
                // The first corner seeds both limits. Starting from a fixed point instead would
                // wrongly pull that point into the box.
                if (first) wantLo = wantHi = w, first = false;
                wantLo = {std::min(wantLo.x, w.x), std::min(wantLo.y, w.y), std::min(wantLo.z, w.z)};
                wantHi = {std::max(wantHi.x, w.x), std::max(wantHi.y, w.y), std::max(wantHi.z, w.z)};
            }
        SkinnedMeshRenderer::SkinnedBounds(mesh, skin, lo, hi);
        // ASSERT ends the test at the first bad round, so one mistake does not report up to 300
        // failures.
        ASSERT_EQ(lo, wantLo) << "round " << round;
        ASSERT_EQ(hi, wantHi) << "round " << round;
    }
}

// A renderer keeps the bounds it worked out while nothing they depend on changed.
TEST(RenderLogic, RendererBoundsFollowTheirTransformAndMesh) {
    struct Row {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture; whatever a row may change has
        // to arrive as a parameter.
        void (*change)(GameObject& parent, GameObject& self, Mesh& mesh, MeshRenderer& r);
        Vec3 lo, hi;
    };
    // The object sits at (1, 1, 1) with a mesh box of -1 to 1, hence 0 to 2 in the world. Doubling
    // the x scale gives 1 - 2 = -1 to 1 + 2 = 3; raising the mesh's max y to 3 gives 1 + 3 = 4.
    const Row rows[] = {
        {"nothing changed", [](GameObject&, GameObject&, Mesh&, MeshRenderer&) {}, {0, 0, 0}, {2, 2, 2}},
        {"the parent moved", [](GameObject& p, GameObject&, Mesh&, MeshRenderer&) { p.GetTransform().SetPosition({10, 0, 0}); },
         {10, 0, 0}, {12, 2, 2}},
        {"its own scale", [](GameObject&, GameObject& g, Mesh&, MeshRenderer&) { g.GetTransform().SetLocalScale({2, 1, 1}); },
         {-1, 0, 0}, {3, 2, 2}},
        {"the mesh's bounds changed in place", [](GameObject&, GameObject&, Mesh& m, MeshRenderer&) { m.boundsMax = {1, 3, 1}; },
         {0, 0, 0}, {2, 4, 2}},
        {"another mesh",
         [](GameObject&, GameObject&, Mesh&, MeshRenderer& r) {
             auto other = std::make_shared<Mesh>();
             other->boundsMin = {0, 0, 0};
             other->boundsMax = {0, 0, 5};
             r.SetMesh(other);
         },
         {1, 1, 1}, {1, 1, 6}},
    };
    for (const Row& row : rows) {
        // No systems are needed: the bounds are asked for directly and no frame is run.
        World world;
        GameObject& parent = GameObject::Create("Parent");
        GameObject& g = GameObject::Create("Thing", &parent.GetTransform());
        g.GetTransform().SetLocalPosition({1, 1, 1});
        auto mesh = std::make_shared<Mesh>();
        mesh->boundsMin = {-1, -1, -1};
        mesh->boundsMax = {1, 1, 1};
        auto& r = g.AddComponent<MeshRenderer>();
        r.SetMesh(mesh);
        Vec3 lo, hi;
        // This result is thrown away. The call makes the renderer work out its bounds before the
        // change; without it the second call would be the first computation and could not expose
        // stale bounds.
        r.WorldBounds(lo, hi);
        row.change(parent, g, *mesh, r);
        r.WorldBounds(lo, hi);
        EXPECT_EQ(lo, row.lo) << row.name;
        EXPECT_EQ(hi, row.hi) << row.name;
    }
}

TEST(RenderLogic, VisibilityLastsOnlyForTheFrameItWasDrawn) {
    NoGlWorld w;
    MakeCamera("Cam", {0, 0, -5}, {0, 0, 0});
    GameObject& g = GameObject::Create("Thing");
    auto& mr = g.AddComponent<MeshRenderer>();
    mr.m_Shape = "sphere";
    w.world.Frame(1.0 / 60);
    EXPECT_TRUE(mr.IsVisible());
    // Moves the sphere from in front of the camera at z = -5 to far behind it, so the next frame
    // has to take back the visibility the first one granted.
    g.GetTransform().SetPosition({0, 0, -50});
    w.world.Frame(1.0 / 60);
    EXPECT_FALSE(mr.IsVisible());
}

// Culling only for listeners walks the listened renderers alone, and must
// call them in the order the whole registry has them (the order the
// listeners heard in before).
TEST(RenderLogic, ListenedRenderersKeepTheRegistrysOrder) {
    World world;
    Probe probe;
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 6; ++i) rs.push_back(&GameObject::Create("R").AddComponent<MeshRenderer>());
    for (int i : {1, 3, 4, 5}) rs[std::size_t(i)]->AddWillRenderListener(&probe);
    // With the last one moved into the gap, renderer 5 comes before renderer 1. Listeners were
    // added to 1 before 5, so a list kept in the order of listening would no longer match the
    // registry.
    rs[0]->SetEnabled(false);   // the last one moves into its place
    rs[4]->RemoveWillRenderListener(&probe);
    rs[0]->SetEnabled(true);
    rs[0]->AddWillRenderListener(&probe);
    // Built by filtering the registry itself, so the test demands the same relative order without
    // fixing how the registry arranges its entries.
    std::vector<Renderer*> expected;
    for (Renderer* r : Renderer::All())
        if (!r->WillRenderListeners().empty()) expected.push_back(r);
    EXPECT_EQ(Renderer::Listened(), expected);
    // Renderers 0, 1, 3 and 5 still have a listener. The count also keeps the comparison above
    // from passing on two empty lists.
    EXPECT_EQ(expected.size(), 4u);
    // Deactivating the object, rather than the component, must take the renderer off the list too,
    // although its listener was never removed.
    rs[3]->GetGameObject().SetActive(false);
    expected.erase(std::find(expected.begin(), expected.end(), rs[3]));
    EXPECT_EQ(Renderer::Listened(), expected) << "a disabled renderer leaves";
}

TEST(RenderLogic, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    NoGlWorld w;
    Camera& a = MakeCamera("A", {}, {0, 0, 1});
    Camera& b = MakeCamera("B", {}, {0, 0, 1});
    Camera& c = MakeCamera("C", {}, {0, 0, 1});
    // Three enabled cameras exist but none has the tag, so there is no fallback to an untagged
    // one.
    EXPECT_EQ(Camera::Main(), nullptr);
    b.GetGameObject().SetTag("MainCamera");
    c.GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &b);
    // The two cameras are ruled out in different ways: b by disabling the component, c below by
    // deactivating its object.
    b.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &c);
    c.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)a;
}

TEST(RenderLogic, CamerasRunInDepthOrder) {
    NoGlWorld w;
    Camera& a = MakeCamera("A", {}, {0, 0, 1});
    Camera& b = MakeCamera("B", {}, {0, 0, 1});
    Camera& c = MakeCamera("C", {}, {0, 0, 1});
    // Sorted by depth this gives b (-1), c (0), a (2), which differs from the creation order a, b,
    // c.
    a.m_Depth = 2, b.m_Depth = -1, c.m_Depth = 0;
    EXPECT_EQ(Camera::AllByDepth(), (std::vector<Camera*>{&b, &c, &a}));
}

TEST(RenderLogic, WorldToScreenAndBackMeetAtTheSamePixel) {
    NoGlWorld w;
    // The pixel checks below rest on this size: half of 1080 by 1920 is (540, 960).
    Screen::Set(1080, 1920);
    for (bool ortho : {false, true}) {
        Camera& cam = MakeCamera("Cam", {1, 3, -6}, {0, 0, 4});
        cam.m_Orthographic = ortho;
        Vec3 target{0.5f, 0.2f, 4};
        Vec3 s = cam.WorldToScreenPoint(target);
        EXPECT_GT(s.z, 0) << "in front";
        Ray ray = cam.ScreenPointToRay({s.x, s.y});
        // The target lies on the ray.
        Vec3 to = target - ray.origin;
        // Removes the part of the vector that runs along the ray; what is left is the
        // perpendicular offset, near zero when the target lies on the ray. This relies on the ray
        // direction having unit length.
        Vec3 off = to - ray.direction * Dot(to, ray.direction);
        EXPECT_LT(off.Length(), 1e-3f) << (ortho ? "orthographic" : "perspective");
        // A point straight ahead lands in the middle of the screen in both projections, whatever
        // its distance.
        Vec3 centre = cam.WorldToScreenPoint(cam.GetTransform().GetPosition() + cam.Forward() * 10);
        EXPECT_NEAR(centre.x, 540, 0.5f);
        EXPECT_NEAR(centre.y, 960, 0.5f);
        // Each pass makes its own camera, so the one just used is switched off before the next is
        // created.
        cam.GetGameObject().SetActive(false);
    }
}

TEST(RenderLogic, OwnMaterialIsMadeOnceAndSharedOneIsLeftAlone) {
    NoGlWorld w;
    auto shared = Material::Make(Color(1, 0, 0));
    shared->SetFloat("_CheckPin", 1);
    GameObject& g = GameObject::Create("Pin");
    auto& r = g.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(shared);
    // The first call makes the renderer's own copy and later calls return that same object, so
    // changes through this reference stay with this renderer.
    Material& own = r.GetMaterial();
    EXPECT_EQ(&own, &r.GetMaterial()) << "the copy is made once";
    EXPECT_NE(&own, shared.get());
    EXPECT_FLOAT_EQ(own.GetFloat("_CheckPin"), 1) << "copied properties";
    own.SetFloat("_CheckPin", 0);
    EXPECT_FLOAT_EQ(shared->GetFloat("_CheckPin"), 1);
    // The own copy goes away here, so the reference to it is not used after this line. The next
    // GetMaterial call must make a new copy, not hand out the shared material.
    r.SetSharedMaterial(shared);
    EXPECT_EQ(r.GetSharedMaterial(), shared);
    EXPECT_NE(&r.GetMaterial(), shared.get()) << "assigning a shared material drops the own copy";
    // A property that was never set yields the fallback passed by the caller.
    EXPECT_FLOAT_EQ(shared->GetFloat("_Missing", 7), 7);
}

TEST(RenderLogic, MaterialFromJsonReadsKnownKeysAndReportsTheRest) {
    // Capturing starts before the material is read, so its warnings are counted.
    LogCapture log;
    Json j;
    ASSERT_TRUE(ParseJson(R"({"color": "#FF8000", "queue": 3000, "shading": "unlit", "additive": true,
        "floats": {"_CheckPin": 2, "_Bad": "x"}, "colour": 1, "shading2": 0})",
                          j));
    auto m = Material::FromJson(j, "Material/Test.json");
    EXPECT_EQ(m->GetColor(), Color::Bytes(255, 128, 0));
    EXPECT_EQ(m->GetRenderQueue(), 3000);
    // No key in the JSON names blending, so it has to follow from the other settings.
    EXPECT_TRUE(m->IsBlended());
    EXPECT_TRUE(m->IsAdditive());
    EXPECT_EQ(m->GetShading(), ShadingModel::Unlit);
    EXPECT_FLOAT_EQ(m->GetFloat("_CheckPin"), 2);
    // A float given as a string is reported and not stored, not even as zero.
    EXPECT_FALSE(m->HasFloat("_Bad"));
    EXPECT_TRUE(log.Contains("Material/Test.json")) << log.Text();
    EXPECT_TRUE(log.Contains("colour")) << log.Text();
    EXPECT_TRUE(log.Contains("_Bad")) << log.Text();
    // One for each entry that cannot be used: the string under _Bad, and the unknown keys colour
    // and shading2.
    EXPECT_EQ(log.Warnings(), 3);
}

TEST(RenderLogic, TextureUpdateWritesOnlyInsideTheTexture) {
    auto t = Texture::Create(4, 4);
    // Nine pixels of four bytes, 36 in all, starting at zero. The loop sets only the first and
    // fourth byte of each pixel, which makes opaque red.
    std::vector<std::uint8_t> red(3 * 3 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    // The block covers columns and rows 2 to 4, but the texture ends at 3, so only four of the
    // nine pixels may be written.
    t->Update(2, 2, 3, 3, red.data());   // hangs over the top right corner
    EXPECT_EQ(t->GetPixel(2, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(t->GetPixel(3, 3), Color(1, 0, 0, 1));
    EXPECT_EQ(t->GetPixel(1, 1), Color(0, 0, 0, 0));
    EXPECT_EQ(t->GetPixel(1, 3), Color(0, 0, 0, 0));
    // The block covers columns -2 to 0, so only its last column lands in the texture, at x = 0;
    // pixel (1, 0) must stay clear.
    t->Update(-2, 0, 3, 3, red.data());   // hangs over the left edge
    EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(t->GetPixel(1, 0), Color(0, 0, 0, 0));
}

TEST(RenderLogic, BrokenOrMissingPngIsAWarningNotATexture) {
    LogCapture log;
    std::string bad = ::testing::TempDir() + "/not-a.png";
    FILE* f = std::fopen(bad.c_str(), "wb");
    // Stops here if the file could not be created, since fputs on a null FILE would crash.
    ASSERT_TRUE(f);
    std::fputs("hello", f);
    std::fclose(f);
    EXPECT_EQ(Texture::LoadPng(bad), nullptr);
    EXPECT_EQ(Texture::LoadPng(::testing::TempDir() + "/missing.png"), nullptr);
    // One warning per failed load: the file that is not a PNG and the one that does not exist.
    EXPECT_EQ(log.Warnings(), 2);
    EXPECT_TRUE(log.Contains("not-a.png")) << log.Text();
}

// Submits one small batch per entry of `textures`, in order.
class BatchProbe : public OverlayDrawable {
public:
    int OverlayOrder() const override { return 0; }
    void DrawOverlay(DrawContext& ctx) override {
        // The batches share these three vertices, so the texture is the only thing that differs
        // between them.
        DrawVertex v[3] = {{{0, 0, 0}, {}, Color()}, {{1, 0, 0}, {}, Color()}, {{0, 1, 0}, {}, Color()}};
        for (const Texture* t : textures) {
            DrawBatchDesc d;
            d.vertices = v;
            d.vertexCount = 3;
            d.texture = t;
            ctx.Submit(d);
        }
    }
    // Raw pointers only; the test's own handles must keep the textures alive while a frame is
    // drawn.
    std::vector<const Texture*> textures;
};

TEST(RenderLogic, ConsecutiveBatchesDrawnAlikeShareADrawCall) {
    auto a = Texture::Solid(Color(1, 0, 0)), b = Texture::Solid(Color(0, 1, 0));
    struct Row {
        const char* name;
        std::vector<const Texture*> textures;
        int drawCalls;
    };
    // Only neighbours may be merged. The a, b, a row expects 3 calls, not 2, so batches must not
    // be regrouped by texture, which would change the drawing order.
    const Row rows[] = {
        {"same texture three times", {a.get(), a.get(), a.get()}, 1},
        {"a different texture breaks the run", {a.get(), b.get(), a.get()}, 3},
        {"two runs", {a.get(), a.get(), b.get(), b.get()}, 2},
    };
    for (const Row& r : rows) {
        // A new world with no cameras or renderers, so the probe's batches are the only draws
        // counted.
        NoGlWorld w;
        BatchProbe probe;
        probe.textures = r.textures;
        DrawRegistry::Add(&probe);
        w.world.Frame(1.0 / 60);
        // The registry was handed the address of a local, so it is removed before the probe goes
        // out of scope.
        DrawRegistry::Remove(&probe);
        EXPECT_EQ(w.render->LastStats().drawCalls, r.drawCalls) << r.name;
    }
}

// Culling only what is listened to: the listened renderer is still culled
// (and heard) as before; the others are neither visible nor counted, and
// drawables (which have no listeners) are not asked to draw.
TEST(RenderLogic, CullingOnlyListenedRenderersLeavesTheOthersUncounted) {
    // Registered both as a camera drawable and as an overlay, it counts the calls to each. It
    // submits nothing, so it adds no draw calls to the statistics.
    struct CountingDrawable : CameraDrawable, OverlayDrawable {
        int DrawLayer() const override { return 0; }
        Vec3 SortPosition() const override { return {}; }
        void Draw(DrawContext&) override { ++inCamera; }
        int OverlayOrder() const override { return 0; }
        void DrawOverlay(DrawContext&) override { ++overlay; }
        int inCamera = 0, overlay = 0;
    };
    for (bool listenedOnly : {false, true}) {
        NoGlWorld w(listenedOnly);
        CountingDrawable drawable;
        // The object converts to either base, so the cast picks which registration is meant; the
        // removals below use the same casts.
        DrawRegistry::Add(static_cast<CameraDrawable*>(&drawable));
        DrawRegistry::Add(static_cast<OverlayDrawable*>(&drawable));
        MakeCamera("Cam", {0, 0, -5}, {0, 0, 0});
        GameObject& heard = GameObject::Create("Heard");
        auto& hr = heard.AddComponent<MeshRenderer>();
        hr.m_Shape = "box";
        GameObject& behind = GameObject::Create("HeardBehind");
        behind.GetTransform().SetPosition({0, 0, -50});
        auto& br = behind.AddComponent<MeshRenderer>();
        br.m_Shape = "box";
        GameObject& plain = GameObject::Create("Plain");
        plain.GetTransform().SetPosition({1, 0, 0});
        auto& pr = plain.AddComponent<MeshRenderer>();
        pr.m_Shape = "sphere";
        Probe probe, behindProbe;
        hr.AddWillRenderListener(&probe);
        br.AddWillRenderListener(&behindProbe);
        w.world.Frame(1.0 / 60);
        EXPECT_EQ(probe.seen, std::vector<std::string>{"Cam"}) << listenedOnly;
        // Being listened to gets a renderer considered, not drawn: this one is behind the camera
        // and stays silent in both modes.
        EXPECT_TRUE(behindProbe.seen.empty()) << listenedOnly << ": culled either way";
        EXPECT_TRUE(hr.IsVisible()) << listenedOnly;
        EXPECT_EQ(pr.IsVisible(), !listenedOnly);
        // Normally the heard box and the plain sphere make two calls; with only listened renderers
        // culled, the box alone remains.
        EXPECT_EQ(w.render->LastStats().drawCalls, listenedOnly ? 1 : 2);
        // There is one camera, so the normal mode asks for exactly one camera draw, and one
        // overlay draw below.
        EXPECT_EQ(drawable.inCamera, listenedOnly ? 0 : 1);
        EXPECT_EQ(drawable.overlay, listenedOnly ? 0 : 1);
        DrawRegistry::Remove(static_cast<CameraDrawable*>(&drawable));
        DrawRegistry::Remove(static_cast<OverlayDrawable*>(&drawable));
        hr.RemoveWillRenderListener(&probe);
        br.RemoveWillRenderListener(&behindProbe);
    }
}

TEST(RenderLogic, NoRenderModeCountsDrawsAndRefusesScreenshots) {
    NoGlWorld w;
    MakeCamera("Cam", {0, 0, -5}, {0, 0, 0});
    GameObject& g = GameObject::Create("Thing");
    g.AddComponent<MeshRenderer>().m_Shape = "box";
    LogCapture log;
    // Only a request: it is made before the frame, and the refusal is looked for in the log after
    // the frame has run.
    w.render->RequestScreenshot(::testing::TempDir() + "/never.png");
    w.world.Frame(1.0 / 60);
    EXPECT_FALSE(w.render->HasGl());
    // The box is still culled and counted although nothing can be drawn without GL, so the
    // statistics stay usable in this mode.
    EXPECT_EQ(w.render->LastStats().drawCalls, 1);
    EXPECT_TRUE(log.Contains("screenshot not written")) << log.Text();
}

} // namespace
