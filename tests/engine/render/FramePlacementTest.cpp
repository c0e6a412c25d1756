// Where the renderer draws its frame, and what that costs a tiled GPU: into
// framebuffers of its own resolved on the tile (a driver with
// EXT_multisampled_render_to_texture, stood in for here: this machine's has
// none), resolved by a blit, or single-sampled; in a window whose surface fits,
// straight into the surface, leaving it for its own framebuffers while it does not fit.
#include <SDL2/SDL.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshKit.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderCosts.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

// The extension as an application sees it: single-sampled attachments, the
// samples being the tile's business; each call is recorded.
std::vector<std::string> g_TileCalls;

void TextureStandIn(unsigned target, unsigned attachment, unsigned textarget, unsigned texture, int level, int samples) {
    g_TileCalls.push_back(std::string(attachment == GL_COLOR_ATTACHMENT0 ? "colour" : "other") + " texture, " +
                          std::to_string(samples) + " samples");
    glFramebufferTexture2D(target, attachment, textarget, texture, level);
}

void StorageStandIn(unsigned target, int samples, unsigned format, int width, int height) {
    g_TileCalls.push_back(std::string(format == GL_DEPTH_COMPONENT24 ? "depth" : "other") + " storage, " +
                          std::to_string(samples) + " samples, " + std::to_string(width) + "x" + std::to_string(height));
    glRenderbufferStorage(target, format, width, height);
}

const TileResolveEntryPoints TileStandIn{TextureStandIn, StorageStandIn};

// The far camera over the whole frame and a nearer one clearing only depth,
// each with a quad in front of it, as the game's stage draws.
void StageLikeScene() {
    auto camera = [](const char* name, float depth, CameraClear clear, int layer) {
        GameObject& g = GameObject::Create(name);
        g.GetTransform().SetPosition({0, 0, -5});
        auto& c = g.AddComponent<Camera>();
        c.m_Orthographic = true;
        c.m_OrthographicSize = 1;
        c.m_BackgroundColor = Color::Bytes(0, 0, 255);
        c.m_Depth = depth;
        c.m_ClearFlags = clear;
        c.m_CullingMask = 1 << layer;
        return &c;
    };
    camera("Far", 0, CameraClear::SolidColor, 1);
    camera("Near", 1, CameraClear::DepthOnly, 2);
    for (int layer : {1, 2}) {
        GameObject& g = GameObject::Create("Quad");
        g.SetLayer(layer);
        auto& r = g.AddComponent<MeshRenderer>();
        r.SetMesh(MeshKit::Quad(layer == 1 ? Vec2{1.5f, 1.5f} : Vec2{0.5f, 0.5f}));
        auto m = Material::Make(layer == 1 ? Color::Bytes(255, 0, 0) : Color::Bytes(0, 255, 0));
        m->SetShading(ShadingModel::Unlit);
        r.SetSharedMaterial(std::move(m));
    }
}

// A red square turned 30 degrees in the top left corner, over the far
// camera's blue: its edges show the frame's samples.
void TurnedSquare() {
    GameObject& g = GameObject::Create("Turned");
    g.SetLayer(1);
    g.GetTransform().SetPosition({-0.7f, 0.7f, 0});
    g.GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto& r = g.AddComponent<MeshRenderer>();
    r.SetMesh(MeshKit::Quad({0.4f, 0.4f}));
    auto m = Material::Make(Color::Bytes(255, 0, 0));
    m->SetShading(ShadingModel::Unlit);
    r.SetSharedMaterial(std::move(m));
}

// Pixels of a 64x64 RGBA frame that are neither the square's red nor the background's blue.
int MixedPixels(const std::vector<std::uint8_t>& px) {
    int mixed = 0;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i] > 40 && px[i] < 215 && px[i + 2] > 40 && px[i + 2] < 215) ++mixed;
    return mixed;
}

// The centre (green, the near quad) and a corner (blue, the background) of a frame read back.
void ExpectStagePicture(const std::uint8_t* centre, const std::uint8_t* corner, const std::string& what) {
    EXPECT_LT(centre[0], 30) << what;
    EXPECT_GT(centre[1], 220) << what;
    EXPECT_GT(corner[2], 220) << what;
    EXPECT_LT(corner[0], 30) << what;
}

TEST(FramePlacement, EachOffscreenLayoutHasItsAttachmentsMemoryAndTrafficAt1080x2340) {
    constexpr std::int64_t Pixels = 1080LL * 2340, Bytes = Pixels * 4;   // RGBA8, DEPTH_COMPONENT24
    struct Row {
        const char* name;
        bool tileResolve;
        int msaa;
        const char* layout;
        std::vector<std::string> tileCalls;
        std::int64_t framebufferBytes, trafficBytes;
    };
    const Row rows[] = {
        // The samples stay on the tile: one colour texture written once a
        // frame (resolved as it goes out), the depth never leaves the tile.
        {"the extension, 4x", true, 4, "tile-resolved",
         {"colour texture, 4 samples", "depth storage, 4 samples, 1080x2340"}, 2 * Bytes, Bytes},
        // Multisampled colour and depth, and the plain frame resolved into:
        // the samples' colour is stored, read by the resolve, the frame written.
        {"no extension, 4x", false, 4, "resolved", {}, Bytes + 2 * 4 * Bytes, 4 * Bytes + 4 * Bytes + Bytes},
        {"no multisampling", true, 0, "plain", {}, 2 * Bytes, Bytes},
    };
    PlatformOptions o;
    o.headless = true;
    o.width = 1080;
    o.height = 2340;
    auto platform = Platform::Create(o);
    ASSERT_TRUE(platform->HasGl()) << "no offscreen GL context";
    for (const Row& r : rows) {
        LogCapture log;
        g_TileCalls.clear();
        RenderSystem::UseTileResolveForTesting(r.tileResolve ? &TileStandIn : nullptr);
        World w;
        o.msaa = r.msaa;
        auto& render = w.AddSystem(std::make_unique<RenderSystem>(*platform, o));
        RenderSystem::UseTileResolveForTesting(nullptr);
        ASSERT_TRUE(render.Ready()) << r.name << "\n" << log.Text();
        StageLikeScene();
        for (int i = 0; i < 3; ++i) w.Frame(1.0 / 60);
        const RenderCosts& c = render.Costs();
        EXPECT_STREQ(c.frameLayout, r.layout) << r.name;
        EXPECT_EQ(render.Samples(), r.msaa) << r.name;
        EXPECT_EQ(g_TileCalls, r.tileCalls) << r.name;
        EXPECT_EQ(c.framebufferBytes, r.framebufferBytes) << r.name;
        EXPECT_EQ(c.trafficBytes.Max(), r.trafficBytes) << r.name << ": every frame the same";
        EXPECT_EQ(c.trafficBytes.Median(), r.trafficBytes) << r.name;
        if (r.tileResolve && r.msaa > 1) {
            EXPECT_LE(c.framebufferBytes, 25'000'000) << "the target on the tiled path";
            EXPECT_LE(c.trafficBytes.Max(), 40'000'000) << "the target on the tiled path";
        }
        std::uint8_t centre[4] = {}, corner[4] = {};
        ASSERT_TRUE(render.ReadPixel(540, 1170, centre)) << r.name;
        ASSERT_TRUE(render.ReadPixel(4, 4, corner)) << r.name;
        ExpectStagePicture(centre, corner, r.name);
        EXPECT_EQ(log.Errors(), 0) << r.name << "\n" << log.Text();
    }
}

// A window of the frame's size under the tests' offscreen video driver.
std::unique_ptr<Platform> SmallWindow(int msaa, int size = 64) {
    PlatformOptions o;
    o.headless = false;
    o.width = o.height = size;
    o.msaa = msaa;
    return Platform::Create(o);
}

bool ShotOf(RenderSystem& render, World& w, const std::string& path, std::vector<std::uint8_t>& px, int& width) {
    std::filesystem::remove(path);
    render.RequestScreenshot(path);
    w.Frame(1.0 / 60);
    int height = 0;
    std::string err;
    return PngFile::Read(path, px, width, height, err);
}

TEST(FramePlacement, AWindowWhoseSurfaceFitsIsDrawnStraightIntoAndShownBySwapping) {
    // -1: the default, 4 unless a software rasteriser draws the window (then
    // none, and the window is opened again without them).
    for (int asked : {0, 4, -1}) {
        const std::string what = "--msaa " + std::to_string(asked);
        LogCapture log;
        auto platform = SmallWindow(asked);
        if (platform->Mode() != PlatformMode::Window) GTEST_SKIP() << "no window on this machine";
        const int msaa = asked >= 0 ? asked : platform->FrameSamples();
        if (asked < 0) {
            const bool soft = log.Contains("is a software rasteriser: no multisampling in a window");
            EXPECT_EQ(msaa, soft ? 0 : 4) << log.Text();
        }
        World w;
        PlatformOptions o;
        o.headless = false;
        o.width = o.height = 64;
        o.msaa = asked;
        auto& render = w.AddSystem(std::make_unique<RenderSystem>(*platform, o));
        ASSERT_TRUE(render.Ready()) << log.Text();
        const std::string placed = "frames drawn straight into the window's surface (64x64, " +
                                   std::string(msaa ? "4 samples, " : "no multisampling, ");
        ASSERT_TRUE(log.Contains(placed)) << what << "\n" << log.Text();
        StageLikeScene();
        TurnedSquare();
        w.Frame(1.0 / 60);
        const RenderCosts& c = render.Costs();
        EXPECT_STREQ(c.frameLayout, "surface") << what;
        EXPECT_EQ(render.Samples(), msaa) << what;
        EXPECT_EQ(c.framebufferBytes, 64 * 64 * 4) << what << ": only the surface's depth is ours";
        EXPECT_EQ(c.trafficBytes.Max(), 64 * 64 * 4) << what << ": the colour written once, no present blit";

        // Read before the swap (a screenshot asked for the frame), not after it.
        std::vector<std::uint8_t> px;
        int width = 0;
        ASSERT_TRUE(ShotOf(render, w, ::testing::TempDir() + "/fitrun-surface-shot.png", px, width)) << what;
        ExpectStagePicture(&px[(32u * 64 + 32) * 4], &px[(2u * 64 + 2) * 4], what + ": the screenshot");
        // Multisampled, the square's edges are blended: the surface was resolved for the read.
        if (msaa) EXPECT_GT(MixedPixels(px), 20) << what;
        else EXPECT_EQ(MixedPixels(px), 0) << what;
        std::uint8_t rgba[4];
        EXPECT_FALSE(render.ReadPixel(32, 32, rgba)) << what << ": the frame has been shown";
        EXPECT_EQ(log.Errors(), 0) << what << "\n" << log.Text();
    }
}

TEST(FramePlacement, AFrameLeavesTheSurfaceWhileTheWindowIsResizedOrACameraKeepsItsDepth) {
    LogCapture log;
    auto platform = SmallWindow(0);
    if (platform->Mode() != PlatformMode::Window) GTEST_SKIP() << "no window on this machine";
    World w;
    PlatformOptions o;
    o.headless = false;
    o.width = o.height = 64;
    o.msaa = 0;
    auto& render = w.AddSystem(std::make_unique<RenderSystem>(*platform, o));
    StageLikeScene();
    auto frameIn = [&](const char* layout, const std::string& what) {
        std::vector<std::uint8_t> px;
        int width = 0;
        ASSERT_TRUE(ShotOf(render, w, ::testing::TempDir() + "/fitrun-placed-shot.png", px, width)) << what;
        EXPECT_STREQ(render.Costs().frameLayout, layout) << what;
        ASSERT_EQ(width, 64) << what << ": the frame keeps its size";
        ExpectStagePicture(&px[(32u * 64 + 32) * 4], &px[(2u * 64 + 2) * 4], what);
    };
    frameIn("surface", "at first");
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 48, 80);
    platform->PumpInput();
    frameIn("plain", "resized");
    EXPECT_TRUE(log.Contains("frames drawn offscreen from now on and scaled into the window's surface: it is 48x80, "
                             "the frame 64x64"))
        << log.Text();
    SDL_SetWindowSize(window, 64, 64);
    platform->PumpInput();
    frameIn("surface", "back at the frame's size");

    Camera* far = nullptr;
    for (Camera* c : Camera::AllByDepth())
        if (c->GetGameObject().GetName() == "Far") far = c;
    ASSERT_NE(far, nullptr);
    far->m_DepthTexture = true;
    frameIn("plain", "a camera keeps its depth");
    EXPECT_NE(render.CameraDepthTexture(*far), 0u);
    EXPECT_TRUE(log.Contains("scaled into the window's surface: a camera keeps its depth")) << log.Text();
    far->m_DepthTexture = false;
    frameIn("surface", "no camera keeps its depth");
    EXPECT_EQ(log.Errors(), 0) << log.Text();
}

} // namespace
