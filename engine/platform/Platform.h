#pragma once
// The platform layer over SDL2: the window (or SDL's offscreen driver, or
// nothing), the OpenGL ES 3.0 context, the event pump feeding Input and
// Screen, game controllers, and presenting finished frames scaled to fit
// the window. An engine system: add it to the world first so its PumpInput
// runs before everything else. Main thread only.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/platform/PlatformOptions.h"
#include "engine/platform/TouchScript.h"

struct SDL_Window;

namespace eng {

class Platform : public EngineSystem {
public:
    // Never null: if the window or GL cannot be made, it logs an error and
    // falls back (window -> offscreen -> no GL).
    static std::unique_ptr<Platform> Create(const PlatformOptions& options);
    ~Platform() override;
    const char* Name() const override { return "Platform"; }
    void PumpInput() override;

    PlatformMode Mode() const { return m_Mode; }
    bool HasGl() const { return m_Gl != nullptr; }
    // Frame size in pixels (the --size drawable size, also in --no-render).
    int FrameWidth() const { return m_FrameWidth; }
    int FrameHeight() const { return m_FrameHeight; }
    // The window's drawable size in pixels (the frame's size offscreen or without GL): a
    // window larger than the display is opened scaled down, the frame keeping its size.
    int WindowPixelsWidth() const { return m_WindowPixelsW; }
    int WindowPixelsHeight() const { return m_WindowPixelsH; }
    // Samples per pixel the frame asks for (0: none): --msaa N, or by default
    // 4, but none in a window drawn by a software rasteriser (see
    // DefaultSamples). A window's surface was asked for with these samples
    // and depth, so that frames can be drawn straight into it; what the
    // driver gave is the GL context's to say.
    int FrameSamples() const { return m_FrameSamples; }
    // The default samples: 4, but none in a window on a software rasteriser
    // (GL_RENDERER `renderer`: llvmpipe, softpipe, SwiftShader), where 4x
    // would cost most of a frame.
    static int DefaultSamples(bool window, std::string_view renderer);
    static bool IsSoftwareRasteriser(std::string_view renderer);
    // Makes the GL context current (after another library changed it).
    void MakeCurrent();
    // Shows a finished frame: blits the framebuffer `fbo` (FrameWidth x
    // FrameHeight) scaled into the window, letterboxed, and swaps; fbo 0: the
    // frame was drawn straight into the window's surface, only swaps. A no-op offscreen.
    void Present(std::uint32_t fbo);
    // Shows an error to whoever sits at the window, in a box of the system's
    // own over it, and returns once it is dismissed; nothing without a window.
    void ShowError(const std::string& title, const std::string& message) const;
    // The window was closed (or the OS asked the app to quit).
    bool QuitRequested() const { return m_Quit; }
    // Increases each time a GL context is made; GPU objects of older contexts are gone.
    static std::uint64_t GlContextGeneration();
    // Whether a GL context of the platform is alive and current.
    static bool GlAlive();
    // The GL entry point `name` (an extension's), or nullptr.
    static void* GlProcAddress(const char* name);

    // Scripted touches (--input): each is fed at its frame through the same
    // touch path as a real finger, after this frame's SDL events.
    void SetTouchScript(std::vector<ScriptedTouch> touches);
    // Writes the touches of this run (one finger: the first one down) to a
    // file in the script format (--record); false if it cannot be written.
    bool StartRecording(const std::string& path);
    // Closes the recording: false when a touch written since the start was
    // lost (a write or the close failed; logged when it happened).
    bool StopRecording();

    // The app went to the background (SDL's background events, or the window
    // minimised) or came back: every component hears OnApplicationPause once per change.
    bool IsApplicationPaused() const { return m_Paused; }
    void SetApplicationPaused(bool paused);

    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

private:
    Platform() = default;
    bool OpenVideo(const PlatformOptions& o, bool offscreen);
    // The window (or offscreen surface) and its context, the surface with
    // depthBits of depth and `samples` samples (0: none); false if either cannot be made.
    bool OpenWindow(const PlatformOptions& o, bool offscreen, int depthBits, int samples);
    void CloseWindow();
    std::string Renderer() const;   // GL_RENDERER ("" without GL)
    void UpdateWindowMetrics();

    PlatformMode m_Mode = PlatformMode::None;
    SDL_Window* m_Window = nullptr;
    void* m_Gl = nullptr;
    int m_FrameWidth = 0, m_FrameHeight = 0;
    int m_FrameSamples = 0;
    int m_WindowPixelsW = 0, m_WindowPixelsH = 0;   // the window's drawable size
    int m_WindowPointsW = 0, m_WindowPointsH = 0;   // the window's size in points (mouse units)
    bool m_Quit = false;
    bool m_SdlInited = false;
    bool m_Paused = false;
    std::vector<ScriptedTouch> m_Script;
    std::size_t m_ScriptAt = 0;
    std::FILE* m_Record = nullptr;
    std::string m_RecordPath;
    bool m_RecordLost = false;
    std::int64_t m_RecordFinger = 0;
    bool m_RecordFingerDown = false;

    void FeedScript(std::int64_t frame);
    void RecordFrame(std::int64_t frame);
    void WriteRecord(const std::string& text);   // appends and flushes; a failure stops the recording
};

} // namespace eng
