#pragma once
// What other engine modules (UI, particles, debug drawing) use to draw
// through the renderer without touching GL: batches of textured, coloured
// triangles in either a camera's pass (sorted with the scene's blended
// geometry) or the screen overlay pass after every camera. The renderer
// implements it; drawers are registered by their owners, which must
// unregister them before they die. Main thread, inside the Render phase.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Texture;
class Camera;

struct DrawVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

enum class DrawBlend { Alpha, Additive, Opaque };

struct DrawBatchDesc {
    const DrawVertex* vertices = nullptr;   // triangle list, 3 per triangle (nullptr: counted only)
    std::size_t vertexCount = 0;
    // nullptr: plain white. Read after every drawer has run, so it must live
    // until the frame is drawn (the end of the Render phase).
    const Texture* texture = nullptr;
    Mat4 model;                              // object to world (overlay: to screen pixels)
    DrawBlend blend = DrawBlend::Alpha;
    bool depthTest = true;                   // overlay batches never test depth
    bool depthWrite = false;
    // Scissor in screen pixels (origin bottom left); width 0: none.
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

// Draws batches submitted during a DrawContext's callback.
class DrawContext {
public:
    virtual ~DrawContext() = default;
    virtual void Submit(const DrawBatchDesc& batch) = 0;
    // The pass's view-projection (overlay: pixels with origin bottom left to clip space).
    virtual const Mat4& ViewProjection() const = 0;
    virtual Vec3 CameraPosition() const = 0;
    // The camera drawing this pass; nullptr in the overlay pass.
    virtual const Camera* GetCamera() const = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // False when nothing will be drawn (no GL): batches are only counted, so a
    // drawer may skip building vertices and submit vertexCount with vertices
    // nullptr.
    virtual bool RecordsVertices() const { return true; }
};

// Something drawn inside a camera's pass, sorted with the blended queue.
class CameraDrawable {
public:
    virtual ~CameraDrawable() = default;
    virtual int DrawLayer() const = 0;                // object layer, tested against the camera's mask
    virtual int RenderQueue() const { return 3000; }  // >= 2500: blended, sorted by queue then distance
    virtual Vec3 SortPosition() const = 0;            // world position for back-to-front sorting
    virtual void Draw(DrawContext& ctx) = 0;
};

// Something drawn in the overlay pass after every camera (screen-space UI).
class OverlayDrawable {
public:
    virtual ~OverlayDrawable() = default;
    virtual int OverlayOrder() const = 0;   // lower first
    virtual void DrawOverlay(DrawContext& ctx) = 0;
};

// Registration, implemented by the renderer; safe to call with no renderer (no-ops).
class DrawRegistry {
public:
    static void Add(CameraDrawable* d);
    static void Remove(CameraDrawable* d);
    static void Add(OverlayDrawable* d);
    static void Remove(OverlayDrawable* d);
    static const std::vector<CameraDrawable*>& CameraDrawables();
    static const std::vector<OverlayDrawable*>& OverlayDrawables();
};

} // namespace eng
