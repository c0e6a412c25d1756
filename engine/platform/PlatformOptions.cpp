#include "engine/platform/PlatformOptions.h"

#include <charconv>
#include <cstring>

namespace eng {
namespace {
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

bool PlatformOptions::ParseSize(const std::string& text, int& w, int& h) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int a = 0, b = 0;
    if (!ParseInt(std::string_view(text).substr(0, x), a) || !ParseInt(std::string_view(text).substr(x + 1), b))
        return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

int PlatformOptions::ParseOption(int argc, const char* const* argv, int i, std::string& error) {
    std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(a) + " needs " + what;
            return nullptr;
        }
        return argv[i + 1];
    };
    if (a == "--no-render") { noRender = true; return 1; }
    if (a == "--cull-listened-only") { cullListenedOnly = true; return 1; }
    if (a == "--fullscreen") { fullscreen = true; return 1; }
    if (a == "--debug-overlay") { debugOverlay = true; return 1; }
    if (a == "--no-vsync") { vsync = false; return 1; }
    if (a == "--msaa") {
        const char* v = value("a sample count");
        if (!v) return -1;
        int n = 0;
        if (!ParseInt(v, n) || n < 0 || n > 16) {
            error = std::string("--msaa: expected 0 to 16 samples, got \"") + v + "\"";
            return -1;
        }
        msaa = n;
        return 2;
    }
    if (a == "--screenshot") {
        const char* v = value("a file path, optionally followed by @FRAME");
        if (!v) return -1;
        std::string s = v;
        std::size_t at = s.rfind('@');
        int frame = -1;
        if (at != std::string::npos) {
            if (!ParseInt(std::string_view(s).substr(at + 1), frame) || frame < 1) {
                error = "--screenshot: expected PATH@FRAME with a frame number from 1, got \"" + s + "\"";
                return -1;
            }
            s.resize(at);
        }
        if (s.empty()) {
            error = "--screenshot: the file path is empty";
            return -1;
        }
        screenshotPath = s;
        screenshotFrame = frame;
        return 2;
    }
    return 0;
}

void PlatformOptions::ResolveScreenshotFrame(int runFrames) {
    if (screenshotPath.empty() || screenshotFrame > 0) return;
    screenshotFrame = runFrames > 0 ? runFrames : 60;
}

const char* PlatformOptions::HelpText() {
    return "  --screenshot PATH[@FRAME]  write frame FRAME (default: the last of --frames, else 60) as PNG\n"
           "  --no-render                with --headless: no GL context at all (pure simulation)\n"
           "  --cull-listened-only       with --no-render: cull only renderers with will-render listeners\n"
           "  --fullscreen               fill the desktop\n"
           "  --debug-overlay            frame time and draw calls in a corner\n"
           "  --msaa N                   multisample N samples per pixel (default 4; 0: off)\n"
           "  --no-vsync                 do not wait for the display between frames\n";
}

} // namespace eng
