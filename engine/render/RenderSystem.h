#pragma once
// The renderer, an engine system drawing in the Render phase: cameras by
// depth, each with opaque geometry front to back (repeated mesh+material
// pairs instanced), then blended renderers and camera drawables by queue and
// back to front, then the overlay pass, one pass into a (multisampled) frame
// of the platform's frame size: in a window whose surface has the frame's
// size, samples and a depth, straight into the surface, else into
// framebuffers of its own, shown in a window by a scaling blit. The frame is
// shown (swapped) in the EndFrame phase. Without GL (--no-render) it still
// culls, sorts, calls the will-render listeners and counts the draws it would
// make, but builds no instance, bone or vertex data and draws nothing. Each
// renderer's bounds are taken once a frame, by the first camera that looks.
// With PlatformOptions::cullListenedOnly (and no GL) only renderers that have
// will-render listeners are culled: the rest are neither visible nor counted,
// and camera and overlay drawables are not called at all.
// Owned by the world; one at a time; main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/platform/PlatformOptions.h"

namespace eng {

class Platform;
class OverlayDrawable;
class Camera;
struct RenderCosts;

// EXT_multisampled_render_to_texture's two entry points (GL types spelt out).
struct TileResolveEntryPoints {
    using TextureFn = void (*)(unsigned target, unsigned attachment, unsigned textarget, unsigned texture, int level,
                               int samples);
    using StorageFn = void (*)(unsigned target, int samples, unsigned internalformat, int width, int height);
    TextureFn framebufferTexture2DMultisample = nullptr;
    StorageFn renderbufferStorageMultisample = nullptr;
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int visibleRenderers = 0;   // summed over cameras
    int instancedBatches = 0;
    // CPU time of the renderer's own work (culling, sorting, batching,
    // instance and uniform data), excluding time spent inside GL calls.
    double cpuMs = 0;
    // Time inside GL calls of the pass (Mesa's work as far as it is synchronous).
    double glMs = 0;
};

class RenderSystem : public EngineSystem {
public:
    // platform must outlive the system (add the platform to the world first).
    RenderSystem(Platform& platform, const PlatformOptions& options);
    ~RenderSystem() override;
    const char* Name() const override { return "Render"; }
    void Render() override;
    void EndFrame() override;

    // The render system of the current world, or nullptr.
    static RenderSystem* Current();

    bool HasGl() const;
    // GL is there and the frame buffers were made: frames are drawn.
    bool Ready() const;
    // Samples per pixel of the frame (0: no multisampling), after any
    // fallback; PlatformOptions::msaa -1 takes the platform's FrameSamples().
    int Samples() const;
    // Tests: frame buffers with more samples than this fail as a driver's would (-1: off).
    static void RefuseSamplesAboveForTesting(int samples);
    // Tests: renderers made from now on take these for the driver's
    // EXT_multisampled_render_to_texture (nullptr: the driver's, if it has it);
    // the pointer must stay valid while they live.
    static void UseTileResolveForTesting(const TileResolveEntryPoints* entryPoints);
    const RenderStats& LastStats() const { return m_Stats; }
    // What the drawn frames have cost so far (empty without GL).
    const RenderCosts& Costs() const;
    // Frames drawn so far.
    std::int64_t RenderedFrames() const { return m_Frame; }

    // Writes the next rendered frame to a PNG file (logs the outcome); several
    // requests for one frame write several files.
    void RequestScreenshot(std::string path);
    // Draws only frames a screenshot was requested for (headless runs that
    // only want pictures: the simulation is the same, the GL work is skipped).
    void SetDrawOnlyForScreenshots(bool on) { m_DrawOnlyForShots = on; }
    // Draws only every nth frame, and frames a screenshot was requested for
    // (headless runs that measure drawn frames in less time; 1: every frame).
    void SetDrawEvery(int n) { m_DrawEvery = n > 1 ? n : 1; }
    // Writes the last rendered frame now; false (with a warning) without GL
    // or on a write error, or once a frame drawn straight into the window's
    // surface has been shown (from the end of its frame on).
    bool SaveScreenshot(const std::string& path);
    // How many screenshots could not be written so far.
    int ScreenshotFailures() const { return m_ScreenshotFailures; }
    // RGBA8 of the last rendered frame at pixel (x, y), origin bottom left;
    // false outside it, without GL, or when it has been shown from the window's surface.
    bool ReadPixel(int x, int y, std::uint8_t rgba[4]);
    // The whole last frame, bottom row first.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height);

    // GL name of the depth texture (DEPTH_COMPONENT24) of a camera with
    // m_DepthTexture set, as drawn in the last frame; 0 if it has none.
    std::uint32_t CameraDepthTexture(const Camera& camera, int* width = nullptr, int* height = nullptr) const;

    // Shows frame time, draw calls and triangles in a corner (--debug-overlay).
    void SetDebugOverlay(bool on);
    bool DebugOverlayShown() const { return m_DebugOverlay; }

    struct Impl;

private:
    bool FrameReadable() const;

    Platform& m_Platform;
    PlatformOptions m_Options;
    std::unique_ptr<Impl> m_Impl;
    RenderStats m_Stats;
    std::int64_t m_Frame = 0;
    std::vector<std::string> m_PendingShots;
    int m_ScreenshotFailures = 0;
    bool m_DrawOnlyForShots = false;
    int m_DrawEvery = 1;
    bool m_DebugOverlay = false;
    bool m_PresentDue = false;   // a frame drawn this frame, to be shown at its end
    std::unique_ptr<OverlayDrawable> m_Overlay;
};

} // namespace eng
