#include "engine/platform/Platform.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace eng {
namespace {
// Raised by OpenVideo for each context it makes, so the first context is generation 1 and 0 means
// none has existed yet.
std::uint64_t g_ContextGeneration = 0;
bool g_GlAlive = false;
} // namespace

std::uint64_t Platform::GlContextGeneration() { return g_ContextGeneration; }
bool Platform::GlAlive() { return g_GlAlive; }
void* Platform::GlProcAddress(const char* name) { return g_GlAlive ? SDL_GL_GetProcAddress(name) : nullptr; }

std::unique_ptr<Platform> Platform::Create(const PlatformOptions& o) {
    std::unique_ptr<Platform> p(new Platform());
    p->m_FrameWidth = o.width;
    p->m_FrameHeight = o.height;
    Screen::Set(o.width, o.height);
    Input::Reset();
    // The mouse is its own touch; SDL must not make extra touches from it.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        Log::Error("platform: SDL could not start: ", SDL_GetError());
        return p;
    }
    p->m_SdlInited = true;
    PlatformMode want = o.Mode();
    if (want == PlatformMode::Window) {
        if (p->OpenVideo(o, false)) return p;
        Log::Warn("platform: no window (", SDL_GetError(), "); drawing offscreen instead");
        want = PlatformMode::Offscreen;
    }
    if (want == PlatformMode::Offscreen) {
        Device::SetBrowserEnabled(false);
        if (p->OpenVideo(o, true)) return p;
        Log::Warn("platform: no offscreen GL context (", SDL_GetError(), "); running without rendering");
    }
    Device::SetBrowserEnabled(o.Mode() == PlatformMode::Window);
    p->m_Mode = PlatformMode::None;
    return p;
}

#ifdef __EMSCRIPTEN__
// In a page the canvas is the only surface, offscreen frames included. It has
// the frame's own pixel size; the page scales it to the screen (web/shell.html).
constexpr bool CanvasOnly = true;
#else
constexpr bool CanvasOnly = false;
#endif

bool Platform::OpenVideo(const PlatformOptions& o, bool offscreen) {
    if (offscreen && !CanvasOnly) {
        if (SDL_VideoInit("offscreen") != 0) return false;
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // A window's surface is asked for with depth and the frame's samples, so
    // that the renderer can draw straight into it; offscreen frames are drawn
    // into the renderer's own framebuffers. Without --msaa the samples are the
    // default's (4), and a software rasteriser's window, which draws without
    // multisampling by default, is opened again without them. A surface the
    // driver cannot give is asked for again with less.
    if (offscreen) {
        if (!OpenWindow(o, true, 0, 0)) return false;
    } else {
        const int asked = o.msaa >= 0 ? o.msaa : 4;
        bool opened = OpenWindow(o, false, 24, asked);
        if (!opened && asked > 1) opened = OpenWindow(o, false, 24, 0);
        if (!opened) opened = OpenWindow(o, false, 0, 0);
        if (!opened) return false;
        if (o.msaa < 0 && asked > 1 && DefaultSamples(true, Renderer()) <= 1) {
            CloseWindow();
            if (!OpenWindow(o, false, 24, 0) && !OpenWindow(o, false, 0, 0)) return false;
        }
    }
    m_FrameSamples = o.msaa >= 0 ? o.msaa : DefaultSamples(!offscreen, Renderer());
    if (o.msaa < 0 && !offscreen && m_FrameSamples == 0)
        Log::Info("renderer: ", Renderer(), " is a software rasteriser: no multisampling in a window (--msaa N asks for it)");
    if (!offscreen && !CanvasOnly) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    ++g_ContextGeneration;
    g_GlAlive = true;
    m_Mode = offscreen ? PlatformMode::Offscreen : PlatformMode::Window;
    UpdateWindowMetrics();
    // What opened: a window scaled to fit the display says its own size beside the frame's.
    std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    if (!offscreen && (m_WindowPixelsW != o.width || m_WindowPixelsH != o.height))
        size = std::to_string(m_WindowPixelsW) + "x" + std::to_string(m_WindowPixelsH) + " (the frame " + size +
               ", scaled to fit the display)";
    Log::Info("platform: ", offscreen ? "offscreen" : "window", " ", size, ", ",
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ", Renderer());
    return true;
}

bool Platform::OpenWindow(const PlatformOptions& o, bool offscreen, int depthBits, int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    // A depth with stencil is the common surface format (24 bits beside 8 of
    // stencil, as our own framebuffers' depth): without it a driver may give a
    // deeper depth first (GLX on Mesa: 32 bits), which decides near ties
    // differently from the offscreen frame.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthBits > 0 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int w = o.width, h = o.height;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!offscreen && !CanvasOnly) {
        // Scale the portrait frame down to fit the desktop; the frame keeps its size.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            float s = std::min({1.0f, usable.w * 0.95f / float(w), usable.h * 0.92f / float(h)});
            w = std::max(16, int(float(w) * s));
            h = std::max(16, int(float(h) * s));
        }
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    m_Window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!m_Window) return false;
    m_Gl = SDL_GL_CreateContext(m_Window);
    if (!m_Gl) {
        CloseWindow();
        return false;
    }
    SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Gl));
    return true;
}

void Platform::CloseWindow() {
    if (m_Gl) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Gl));
    if (m_Window) SDL_DestroyWindow(m_Window);
    m_Gl = nullptr;
    m_Window = nullptr;
}

std::string Platform::Renderer() const {
    const char* name = m_Gl ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    return name ? name : "";
}

bool Platform::IsSoftwareRasteriser(std::string_view renderer) {
    std::string lower(renderer);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader"})
        if (lower.find(soft) != std::string::npos) return true;
    return false;
}

int Platform::DefaultSamples(bool window, std::string_view renderer) {
    return window && IsSoftwareRasteriser(renderer) ? 0 : 4;
}

// The order matters: g_GlAlive drops before the context goes, the context is deleted before its
// window, and SDL_Quit comes last.
Platform::~Platform() {
    StopRecording();
    if (m_Gl) {
        g_GlAlive = false;
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Gl));
    }
    if (m_Window) SDL_DestroyWindow(m_Window);
    if (m_SdlInited) SDL_Quit();
}

// With no window, both sizes equal the frame's, so the input mapping becomes one to one.
void Platform::UpdateWindowMetrics() {
    if (!m_Window) {
        m_WindowPixelsW = m_WindowPointsW = m_FrameWidth;
        m_WindowPixelsH = m_WindowPointsH = m_FrameHeight;
        return;
    }
    SDL_GL_GetDrawableSize(m_Window, &m_WindowPixelsW, &m_WindowPixelsH);
    SDL_GetWindowSize(m_Window, &m_WindowPointsW, &m_WindowPointsH);
}

namespace {
// The frame's letterboxed place in a target of tw x th.
void Letterbox(int fw, int fh, int tw, int th, int& x, int& y, int& w, int& h) {
    // The smaller ratio makes the whole frame fit. A 1080x2340 frame in 1920x1080 scales by about
    // 0.4615 to 498x1080 and is centred at x = 711, y = 0.
    float s = std::min(float(tw) / float(fw), float(th) / float(fh));
    // At least one pixel, because ToFrame divides by this size.
    w = std::max(1, int(float(fw) * s + 0.5f));
    h = std::max(1, int(float(fh) * s + 0.5f));
    x = (tw - w) / 2;
    y = (th - h) / 2;
}
} // namespace

void Platform::PumpInput() {
    InputMapping map;
    map.frameW = float(m_FrameWidth);
    map.frameH = float(m_FrameHeight);
    // A size of zero falls back to the frame's, which keeps the mapping free of a zero division.
    map.windowW = float(m_WindowPointsW > 0 ? m_WindowPointsW : m_FrameWidth);
    map.windowH = float(m_WindowPointsH > 0 ? m_WindowPointsH : m_FrameHeight);
    int x, y, w, h;
    Letterbox(m_FrameWidth, m_FrameHeight, int(map.windowW), int(map.windowH), x, y, w, h);
    map.viewX = float(x);
    map.viewY = float(y);
    map.viewW = float(w);
    map.viewH = float(h);

    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: m_Quit = true; break;
        // SDL sends a controller's input events only once it has been opened.
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateWindowMetrics();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetApplicationPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetApplicationPaused(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND: SetApplicationPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetApplicationPaused(false); break;
        default: break;
        }
        // Input sees every event, including those handled above, and picks out its own.
        Input::HandleEvent(e, map);
    }
    const std::int64_t frame = Time::FrameCount() - 1;   // 0-based, as in touch scripts
    // Must run before EndFrame, or the scripted touches would miss this frame's frozen state;
    // RecordFrame reads that state and so comes after it.
    FeedScript(frame);
    Input::EndFrame();
    RecordFrame(frame);
    Notifications::Poll();
}

void Platform::SetApplicationPaused(bool paused) {
    // Minimising and going to the background can both report the same change; only the first one
    // passes.
    if (paused == m_Paused) return;
    m_Paused = paused;
    // The touches are cancelled before the world hears of the pause, since their releases may
    // never arrive.
    if (paused) Input::CancelAllTouches();
    if (World* w = World::CurrentOrNull()) w->SendApplicationPause(paused);
}

void Platform::SetTouchScript(std::vector<ScriptedTouch> touches) {
    m_Script = std::move(touches);
    m_ScriptAt = 0;
}

void Platform::FeedScript(std::int64_t frame) {
    const float w = float(m_FrameWidth), h = float(m_FrameHeight);
    // The script must be sorted by frame, because the loop stops at the first later entry. With
    // entries at 3, 3 and 7, frame 3 feeds two and leaves the third waiting. An entry whose frame
    // has already passed is fed at the next call.
    while (m_ScriptAt < m_Script.size() && m_Script[m_ScriptAt].frame <= frame) {
        const ScriptedTouch& t = m_Script[m_ScriptAt++];
        // Fractions from the top left to pixels from the bottom left.
        Input::HandleScripted(t.phase, Vec2{float(t.x * w), float((1.0 - t.y) * h)});
    }
}

bool Platform::StartRecording(const std::string& path) {
    StopRecording();
    m_Record = std::fopen(path.c_str(), "wb");
    if (!m_Record) {
        Log::Error("touch recording ", path, " cannot be written");
        return false;
    }
    m_RecordPath = path;
    m_RecordLost = false;
    m_RecordFingerDown = false;
    WriteRecord("# fitrun touches: FRAME PHASE X Y (fractions of the screen from the top left)\n");
    return true;
}

bool Platform::StopRecording() {
    if (m_Record && std::fclose(m_Record) != 0) {
        Log::Error("touch recording ", m_RecordPath, ": closing failed: ", std::strerror(errno));
        m_RecordLost = true;
    }
    m_Record = nullptr;
    const bool whole = !m_RecordLost;
    m_RecordLost = false;
    return whole;
}

void Platform::WriteRecord(const std::string& text) {
    if (!m_Record) return;
    if (std::fputs(text.c_str(), m_Record) >= 0 && std::fflush(m_Record) == 0) return;
    Log::Error("touch recording ", m_RecordPath, ": write failed: ", std::strerror(errno), "; recording stops");
    std::fclose(m_Record);
    m_Record = nullptr;
    m_RecordLost = true;
}

void Platform::RecordFrame(std::int64_t frame) {
    if (!m_Record || m_FrameWidth <= 0 || m_FrameHeight <= 0) return;
    // Written from the frozen frame state, so that a replay gives the same
    // phases and positions frame by frame; one finger, the first one down.
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (m_RecordFingerDown && t.fingerId != m_RecordFinger) continue;
        ScriptedTouch out;
        out.frame = frame;
        out.x = double(t.position.x) / m_FrameWidth;
        out.y = 1.0 - double(t.position.y) / m_FrameHeight;
        out.x = out.x < 0 ? 0 : out.x > 1 ? 1 : out.x;
        out.y = out.y < 0 ? 0 : out.y > 1 ? 1 : out.y;
        if (t.phase == TouchPhase::Began && !m_RecordFingerDown) {
            out.phase = ScriptPhase::Down;
            m_RecordFinger = t.fingerId;
            m_RecordFingerDown = true;
        } else if (t.phase == TouchPhase::Moved && m_RecordFingerDown) {
            out.phase = ScriptPhase::Move;
        } else if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) && m_RecordFingerDown) {
            out.phase = ScriptPhase::Up;
            m_RecordFingerDown = false;
        } else {
            continue;
        }
        WriteRecord(FormatTouchLine(out));
    }
}

void Platform::MakeCurrent() {
    if (m_Gl) SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_Gl));
}

namespace {

// The text broken at spaces into lines of about `width` bytes (some systems'
// boxes do not wrap; a long path stays whole on a line of its own).
std::string WrapLines(std::string text, std::size_t width) {
    std::size_t lineStart = 0, lastSpace = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lineStart = i + 1;
            lastSpace = std::string::npos;
            continue;
        }
        if (i - lineStart >= width && lastSpace != std::string::npos) {
            text[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
        if (text[i] == ' ') lastSpace = i;
    }
    return text;
}

} // namespace

void Platform::ShowError(const std::string& title, const std::string& message) const {
    if (m_Mode != PlatformMode::Window || !m_Window) return;
    const std::string text = WrapLines(message, 64);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), m_Window) != 0)
        Log::Warn("the error could not be shown in the window: ", SDL_GetError());
}

void Platform::Present(std::uint32_t fbo) {
    if (!m_Gl || m_Mode != PlatformMode::Window) return;
    if (fbo == 0) {   // drawn straight into the window's surface
        SDL_GL_SwapWindow(m_Window);
        UpdateWindowMetrics();
        return;
    }
    UpdateWindowMetrics();
    int x, y, w, h;
    Letterbox(m_FrameWidth, m_FrameHeight, m_WindowPixelsW, m_WindowPixelsH, x, y, w, h);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_WindowPixelsW, m_WindowPixelsH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, m_FrameWidth, m_FrameHeight, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(m_Window);
}

} // namespace eng
