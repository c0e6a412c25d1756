#pragma once
// How the platform and the renderer start: plain values that each program
// fills from its own command line (eng::CommandLine).
#include <string>

namespace eng {

enum class PlatformMode {
    Window,      // a desktop window (or the phone's screen)
    Offscreen,   // SDL's offscreen video driver: GL frames with no display
    None,        // no video and no GL at all (pure simulation)
};

struct PlatformOptions {
    bool headless = false;     // offscreen frames
    bool noRender = false;     // with headless, no GL context at all
    // With noRender, the renderer culls only the
    // renderers that have will-render listeners (the one thing a frame that
    // draws nothing acts on); the others are not visible and not counted,
    // and no camera or overlay drawable is asked to draw.
    bool cullListenedOnly = false;
    bool fullscreen = false;
    bool debugOverlay = false; // frame time and draw calls on screen
    int width = 1080;          // the frame's drawable size in pixels
    int height = 2340;
    // Samples per pixel (0 or 1: off); -1: the renderer's default
    // (4, but none in a window on a software rasteriser; RenderSystem::DefaultSamples).
    int msaa = -1;
    bool vsync = true;
    std::string title = "fitrun";
    std::string screenshotPath;   // a PNG of frame screenshotFrame (empty: none)
    int screenshotFrame = -1;     // -1: not given (see ResolveScreenshotFrame)

    PlatformMode Mode() const {
        if (headless) return noRender ? PlatformMode::None : PlatformMode::Offscreen;
        return PlatformMode::Window;
    }

    // A screenshot with no @FRAME is taken at the run's last frame when the
    // run has a frame count, else at frame 60. Call after parsing.
    void ResolveScreenshotFrame(int runFrames);
};

} // namespace eng
