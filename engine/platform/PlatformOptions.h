#pragma once
// How the platform and the renderer start, filled from the command line by
// the app: the app sets the fields of its own options (--headless, --size)
// and hands every other argument to ParseOption for the platform's own
// (--screenshot, --no-render, --cull-listened-only, --fullscreen,
// --debug-overlay, --msaa).
#include <string>

namespace eng {

enum class PlatformMode {
    Window,      // a desktop window (or the phone's screen)
    Offscreen,   // SDL's offscreen video driver: GL frames with no display
    None,        // no video and no GL at all (pure simulation)
};

struct PlatformOptions {
    bool headless = false;     // --headless: offscreen frames
    bool noRender = false;     // --no-render: with --headless, no GL context at all
    // --cull-listened-only: with --no-render, the renderer culls only the
    // renderers that have will-render listeners (the one thing a frame that
    // draws nothing acts on); the others are not visible and not counted,
    // and no camera or overlay drawable is asked to draw.
    bool cullListenedOnly = false;
    bool fullscreen = false;   // --fullscreen
    bool debugOverlay = false; // --debug-overlay: frame time and draw calls on screen
    int width = 1080;          // --size WxH: the frame's drawable size in pixels
    int height = 2340;
    // --msaa N: samples per pixel (0 or 1: off); -1: the renderer's default
    // (4, but none in a window on a software rasteriser; RenderSystem::DefaultSamples).
    int msaa = -1;
    bool vsync = true;
    std::string title = "fitrun";
    std::string screenshotPath;   // --screenshot PATH[@FRAME]
    int screenshotFrame = -1;     // -1: not given (see ResolveScreenshotFrame)

    PlatformMode Mode() const {
        if (headless) return noRender ? PlatformMode::None : PlatformMode::Offscreen;
        return PlatformMode::Window;
    }

    // Reads the option at argv[i] if it is one of the platform's: returns how
    // many arguments it used (0: not ours; -1: ours but bad, with error set).
    int ParseOption(int argc, const char* const* argv, int i, std::string& error);
    // A screenshot with no @FRAME is taken at the run's last frame when the
    // run has a frame count, else at frame 60. Call after parsing.
    void ResolveScreenshotFrame(int runFrames);
    // Parses "WxH" (both 16..8192).
    static bool ParseSize(const std::string& text, int& width, int& height);
    // Lines for --help.
    static const char* HelpText();
};

} // namespace eng
