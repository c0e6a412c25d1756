#pragma once
// The root of a UI tree. A screen-space canvas covers the screen in canvas
// units (screen pixels divided by its scaler's factor) and is drawn in the
// overlay pass after every camera, in sorting order; a world-space canvas
// sits in the scene with its rect transform's size, optionally turned to face
// each camera, and is drawn by the cameras that see its layer. A canvas
// nested in another draws as part of it unless it overrides the sorting.
// Disabling the component hides the tree and takes it out of raycasts.
// Before drawing and before pointers are raycast, UpdateAll lays out every
// tree and collects each canvas's graphics in drawing order, unless nothing
// it reads has changed since its last pass (LayoutEpoch: the trees mark what
// they read, and the UI's setters count). Registered with the renderer while
// enabled; main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawApi.h"

namespace eng {

class Graphic;
class GameObject;

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component, public OverlayDrawable, public CameraDrawable {
    ENG_COMPONENT(Canvas)
public:
    static void Describe(TypeBuilder<Canvas>& t);
    ~Canvas() override;

    // Screen-space camera mode draws as the overlay.
    CanvasRenderMode GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(CanvasRenderMode m);
    bool IsWorldSpace() const { return m_RenderMode == CanvasRenderMode::WorldSpace; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool on);
    // World space: whether the canvas is hidden by nearer geometry. Off suits a
    // canvas lying on a surface, which would otherwise fight it in the depth buffer.
    bool GetDepthTest() const { return m_DepthTest; }
    void SetDepthTest(bool on) { m_DepthTest = on; }
    // World space: turned to face each camera that draws it.
    void SetFaceCamera(bool on) { m_FaceCamera = on; }
    // World space: glyph pixels per canvas unit.
    void SetDynamicPixelsPerUnit(float v);

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    // Root, or nested with its own sorting: it draws its graphics itself.
    bool DrawsItself() const { return IsRootCanvas() || m_OverrideSorting; }
    // Screen pixels per canvas unit from the last layout (world space: the dynamic pixels per unit).
    float GetScaleFactor() const { return m_ScaleFactor; }
    // The graphics this canvas draws, back to front, from the last UpdateAll.
    // Valid until the next destroy-flush.
    const std::vector<Graphic*>& GetDrawList() const { return m_DrawList; }

    // Lays out every enabled canvas for the Screen's size and collects the draw lists.
    static void UpdateAll();
    // The layout, and the draw lists of the canvases a touch can hit (screen
    // space) only, for the input phase; world-space canvases' lists are made
    // when they are drawn.
    static void UpdateHitTested();
    // Trees laid out so far (those skipped as unchanged not counted).
    static std::uint64_t PassCount();
    // Enabled canvases that draw themselves, top-most first (highest sorting order; ties: the later enabled).
    static std::vector<Canvas*> DrawUnitsTopFirst(bool screenSpaceOnly = false);

    // Builds the batches this canvas would submit (tests look at them).
    // Without vertices only the batches' textures and counts are made.
    struct Batch {
        const Texture* texture = nullptr;
        std::size_t first = 0, count = 0;
    };
    void BuildBatches(bool vertices = true);
    const std::vector<DrawVertex>& BatchVertices() const { return m_Vertices; }
    const std::vector<Batch>& Batches() const { return m_Batches; }

    // Drawing (called by the renderer).
    int OverlayOrder() const override { return m_SortingOrder; }
    void DrawOverlay(DrawContext& ctx) override;
    int DrawLayer() const override;
    Vec3 SortPosition() const override;
    void Draw(DrawContext& ctx) override;

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

private:
    static void UpdateAllFor(Vec2 screen, bool hitTestedOnly = false);
    void LayoutRoot(Vec2 screen);
    void Collect(GameObject& obj, bool isSelf);
    void Submit(DrawContext& ctx, const Mat4& model, bool overlay);
    static void EnsureUpdated(const DrawContext& ctx);
    // The latest layout stamp on this canvas's transform and above it.
    std::uint64_t TreeStamp() const;

    CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    bool m_FaceCamera = false;              // world space: turn to each camera
    float m_DynamicPixelsPerUnit = 1.0f;    // world space: glyph pixels per canvas unit
    bool m_DepthTest = true;                // world space: off draws over whatever is in the depth buffer

    float m_ScaleFactor = 1.0f;
    std::uint64_t m_EnableOrder = 0;
    bool m_Registered = false;
    std::vector<Graphic*> m_DrawList;
    // What this canvas's last layout and collection saw (UpdateAllFor).
    bool m_LaidOut = false;
    std::uint64_t m_LaidOutStamp = 0;
    Vec2 m_LaidOutScreen;
    bool m_Collected = false;
    std::uint64_t m_CollectedStamp = 0;
    bool m_CollectedAsRoot = false;
    std::vector<DrawVertex> m_Vertices;
    std::vector<Batch> m_Batches;
};

} // namespace eng
