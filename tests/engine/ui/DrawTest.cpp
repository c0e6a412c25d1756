// What canvases hand the renderer: batches for the overlay and for cameras,
// the frame size they lay out for, and their registration.
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawApi.h"
#include "engine/ui/Image.h"

using namespace eng;
using test::UiTestWorld;

namespace {

// Records the batches submitted to it, with copies of their vertices.
class RecordingContext : public DrawContext {
public:
    // Without a camera the context stands for the overlay pass: GetCamera() is null and
    // CameraPosition() falls back to the origin. The camera is borrowed, so it has to outlive the
    // context.
    RecordingContext(int w, int h, const Camera* cam = nullptr) : m_W(w), m_H(h), m_Camera(cam) {}
    void Submit(const DrawBatchDesc& b) override {
        // The copied descriptor still refers to the caller's vertex storage, so the vertices are
        // copied separately while the call lasts. Later checks read them from the vertices member,
        // not through batches[b].vertices.
        batches.push_back(b);
        vertices.emplace_back(b.vertices, b.vertices + b.vertexCount);
    }
    const Mat4& ViewProjection() const override { return m_Vp; }
    Vec3 CameraPosition() const override { return m_Camera ? m_Camera->GetTransform().GetPosition() : Vec3{}; }
    const Camera* GetCamera() const override { return m_Camera; }
    int ScreenWidth() const override { return m_W; }
    int ScreenHeight() const override { return m_H; }

    // Where vertex i of batch b lands: screen pixels (overlay) or world.
    Vec3 Placed(std::size_t b, std::size_t i) const { return batches[b].model.MultiplyPoint3x4(vertices[b][i].position); }

    // Runs parallel to the vertices member: Submit appends to both, so one batch index serves for
    // either, as Placed() relies on.
    std::vector<DrawBatchDesc> batches;
    std::vector<std::vector<DrawVertex>> vertices;

private:
    int m_W, m_H;
    const Camera* m_Camera;
    Mat4 m_Vp;
};

// Compares addresses and never dereferences d, so it can also be asked about a canvas that has
// already been destroyed.
bool Registered(OverlayDrawable* d) {
    for (OverlayDrawable* o : DrawRegistry::OverlayDrawables())
        if (o == d) return true;
    return false;
}

} // namespace

TEST(UiDraw, OverlayLaysOutForTheFrameBeingDrawn) {
    UiTestWorld ui(1080, 1920);
    // Anchor and pivot are both the top-right corner, so the image's own top-right corner sits 30
    // left of and 40 below the screen's.
    GameObject& corner = ui.Add("Corner", {1, 1}, {1, 1}, {1, 1}, {-30, -40}, {300, 120});
    corner.AddComponent<Image>();
    // A screenshot of another size than the window: its own layout.
    RecordingContext ctx(1080, 2340);
    // The world was set up at 1920 high but this frame is 2340 high. The corner must land at 1080
    // - 30 = 1050 and 2340 - 40 = 2300; a layout kept from the window would put it at 1880.
    ui.canvas->DrawOverlay(ctx);
    ASSERT_EQ(ctx.batches.size(), 1u);
    EXPECT_FALSE(ctx.batches[0].depthTest) << "the overlay never tests depth";
    Vec3 topRight = ctx.Placed(0, 1);
    EXPECT_NEAR(topRight.x, 1050, 0.01f);
    EXPECT_NEAR(topRight.y, 2300, 0.01f);

    // A hidden canvas submits nothing.
    RecordingContext again(1080, 2340);
    ui.canvas->SetEnabled(false);
    ui.canvas->DrawOverlay(again);
    EXPECT_TRUE(again.batches.empty());
}

TEST(UiDraw, WorldCanvasTurnsToTheCameraWhenAsked) {
    UiTestWorld ui;
    GameObject& camObj = GameObject::Create("Cam");
    // A turned camera has a right axis that differs from the world's X axis, so the two cases
    // below, with and without facing, give different results.
    camObj.GetTransform().SetRotation(Quat::Euler(20, 35, 0));
    Camera& cam = camObj.AddComponent<Camera>();

    GameObject& gauge = GameObject::Create("Gauge");
    gauge.GetTransform().SetPosition({1, 2, 3});
    // One canvas unit becomes 0.01 world units, so the 160x30 gauge measures 1.6x0.3 in the world.
    // The same factor shows up in the length of the model's axes below.
    gauge.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    RectTransform::Of(gauge).SetSizeDelta({160, 30});
    Canvas& canvas = gauge.AddComponent<Canvas>();
    canvas.SetRenderMode(CanvasRenderMode::WorldSpace);
    UiTestWorld::Add("Fill", gauge, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).AddComponent<Image>();

    RecordingContext flat(1080, 1920, &cam);
    canvas.Draw(flat);
    ASSERT_EQ(flat.batches.size(), 1u);
    EXPECT_TRUE(flat.batches[0].depthTest) << "world-space UI is hidden behind the scene";
    EXPECT_FALSE(flat.batches[0].depthWrite);
    // MultiplyVector leaves out the translation, so the result is the canvas's X axis times its
    // scale: (0.01, 0, 0) for an unrotated gauge.
    Vec3 right = flat.batches[0].model.MultiplyVector({1, 0, 0});
    EXPECT_NEAR(right.x, 0.01f, 1e-5f) << "without facing, the canvas keeps its own rotation";

    SettingReadContext rc;
    // The flag is set through the reflected setting and a Json value, so this also checks that the
    // name resolves and the value reaches the canvas.
    Canvas::StaticType().FindSetting("m_FaceCamera")->read(canvas, Json(true), rc);
    RecordingContext facing(1080, 1920, &cam);
    canvas.Draw(facing);
    ASSERT_EQ(facing.batches.size(), 1u);
    // Multiplying by 100 cancels the 0.01 scale, which leaves a unit vector to compare with the
    // camera's right axis.
    Vec3 r = facing.batches[0].model.MultiplyVector({1, 0, 0}) * 100;
    Vec3 camRight = camObj.GetTransform().Right();
    EXPECT_NEAR(r.x, camRight.x, 1e-4f);
    EXPECT_NEAR(r.y, camRight.y, 1e-4f);
    EXPECT_NEAR(r.z, camRight.z, 1e-4f);
    // The centre of the gauge stays where it is.
    Vec3 centre = (facing.Placed(0, 0) + facing.Placed(0, 2)) * 0.5f;
    // Vertices 0 and 2 are opposite corners of the quad, so their midpoint is its centre. It has
    // to match the position (1, 2, 3) given above, which means the turn is made about that point.
    EXPECT_NEAR(centre.x, 1, 1e-4f);
    EXPECT_NEAR(centre.y, 2, 1e-4f);
    EXPECT_NEAR(centre.z, 3, 1e-4f);

    // The overlay pass ignores world canvases and the camera pass the overlay.
    RecordingContext overlay(1080, 1920);
    canvas.DrawOverlay(overlay);
    ui.canvas->Draw(overlay);
    EXPECT_TRUE(overlay.batches.empty());
}

TEST(UiDraw, CanvasesLeaveTheRegistryWhenDisabledOrDestroyed) {
    UiTestWorld ui;
    OverlayDrawable* d = ui.canvas;
    EXPECT_TRUE(Registered(d));
    ui.canvasObj->SetActive(false);
    EXPECT_FALSE(Registered(d));
    ui.canvasObj->SetActive(true);
    EXPECT_TRUE(Registered(d));
    GameObject::Destroy(ui.canvasObj);
    // The flush makes sure the canvas is really gone before the last check. From here on d dangles
    // and may only be compared.
    ui.world.DestroyFlush();
    EXPECT_FALSE(Registered(d)) << "a freed canvas must not be drawn";
}

TEST(UiDraw, AWorldCanvasWithoutDepthTestDrawsOverTheSceneAndTheSettingLoadsFromData) {
    UiTestWorld ui;
    GameObject& camObj = GameObject::Create("Cam");
    Camera& cam = camObj.AddComponent<Camera>();
    GameObject& icon = GameObject::Create("Icon");
    RectTransform::Of(icon).SetSizeDelta({400, 300});
    Canvas& canvas = icon.AddComponent<Canvas>();
    canvas.SetRenderMode(CanvasRenderMode::WorldSpace);
    UiTestWorld::Add("Face", icon, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).AddComponent<Image>();

    SettingReadContext rc;
    // Loads the flag by its setting name; the getter and then the submitted batch show that the
    // value arrived and is used.
    Canvas::StaticType().FindSetting("m_DepthTest")->read(canvas, Json(false), rc);
    EXPECT_FALSE(canvas.GetDepthTest());
    RecordingContext ctx(1080, 1920, &cam);
    canvas.Draw(ctx);
    ASSERT_EQ(ctx.batches.size(), 1u);
    EXPECT_FALSE(ctx.batches[0].depthTest) << "a flat icon on the floor must not fight it in the depth buffer";
    EXPECT_FALSE(ctx.batches[0].depthWrite);

    // Back on: hidden by nearer geometry again.
    canvas.SetDepthTest(true);
    // A fresh context starts with no batches, so the count and index 0 refer to this draw alone.
    RecordingContext again(1080, 1920, &cam);
    canvas.Draw(again);
    ASSERT_EQ(again.batches.size(), 1u);
    EXPECT_TRUE(again.batches[0].depthTest);
}
