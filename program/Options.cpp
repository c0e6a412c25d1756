#include "program/Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "game/debug/Autoplay.h"

namespace game {
namespace {

template <class T> bool ParseNumber(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

bool ParseSize(const std::string& s, int& w, int& h) {
    std::size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(s.substr(0, x), w) && ParseNumber(s.substr(x + 1), h) && w >= 16 && h >= 16 && w <= 16384 &&
           h <= 16384;
}

} // namespace

std::string Usage() {
    return "usage: fitrun [options]\n"
           "  --headless            no window; fixed frame time (rendered offscreen unless --no-render)\n"
           "  --no-render           with --headless: no GL context at all (pure simulation; the report's\n"
           "                        draw_calls count only the renderers the game checks for visibility)\n"
           "  --fps F               frame rate of the fixed frame time (default 60)\n"
           "  --frames N            quit after N frames\n"
           "  --seed S              seed of the game's random stream (default: from the clock)\n"
           "  --size WxH            screen size in pixels (default 1080x2340)\n"
           "  --fullscreen          fill the display\n"
           "  --data-dir DIR        persistent data folder (default: the per-user data folder)\n"
           "  --scene NAME          start in this scene (default: Boot, the game; EngineShowcase: the renderer's scene)\n"
           "  --assets DIR          read content from DIR ahead of the built-in content folder\n"
           "  --report FILE         write a JSON run report at exit\n"
           "  --screenshot PATH[@N] write a PNG of frame N (default: the last frame); may be given several times;\n"
           "                        headless, only the frames a screenshot wants are drawn\n"
           "  --draw-every N        headless: draw only every Nth frame (and screenshot frames); the simulation is the same\n"
           "  --log FILE            also write the log to FILE\n"
           "  --profile FILE        write the run's profile scopes as Chrome trace-event JSON\n"
           "  --events FILE         write the game's event log to FILE (one JSON line per event)\n"
           "  --input FILE          feed the touches of FILE (FRAME PHASE X Y per line) like real fingers\n"
           "  --record FILE         write this run's touches to FILE in the --input format\n"
           "  --autoplay POLICY     a bot plays through the touch path: greedy, random or idle\n"
           "  --stages N            quit after N stages have ended (cleared or failed)\n"
           "  --stage-map FILE.png  draw the course of a stage top-down (with --seed, --stage) and exit\n"
           "  --stage N             the 1-based stage number for --stage-map (default 1)\n"
           "  --debug-physics       draw colliders and triggers\n"
           "  --debug-overlay       show frame time and draw calls (F3 toggles it)\n"
           "  --msaa N              multisampling samples per pixel (default 4, none in a window on software GL; 0: off)\n"
           "  --no-vsync            do not wait for the display between frames\n"
           "  --help                this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--no-render") o.noRender = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--debug-physics") o.debugPhysics = true;
        else if (a == "--debug-overlay") o.debugOverlay = true;
        else if (a == "--no-vsync") o.vsync = false;
        else if (a == "--msaa") {
            if (!value(v)) return r;
            if (!ParseNumber(v, o.msaa) || o.msaa < 0 || o.msaa > 16) {
                r.error = "--msaa wants a sample count from 0 to 16, not \"" + v + "\"";
                return r;
            }
        }
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--fps") {
            if (!value(v)) return r;
            if (!ParseNumber(v, o.fps) || !std::isfinite(o.fps) || o.fps < 1 || o.fps > 1000) {
                r.error = "--fps wants a rate from 1 to 1000, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--frames") {
            if (!value(v)) return r;
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                r.error = "--frames wants a count, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--draw-every") {
            if (!value(v)) return r;
            if (!ParseNumber(v, o.drawEvery) || o.drawEvery < 1) {
                r.error = "--draw-every wants a frame count from 1, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            std::uint64_t s = 0;
            if (!ParseNumber(v, s)) {
                r.error = "--seed wants an unsigned integer, not \"" + v + "\"";
                return r;
            }
            o.seed = s;
        } else if (a == "--size") {
            if (!value(v)) return r;
            if (!ParseSize(v, o.width, o.height)) {
                r.error = "--size wants WIDTHxHEIGHT in pixels, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
            if (o.scene.empty()) {
                r.error = "--scene needs a scene name";
                return r;
            }
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return r;
            std::error_code ec;
            if (o.assetsDir.empty() || !std::filesystem::is_directory(o.assetsDir, ec)) {
                r.error = "--assets wants a folder, and \"" + o.assetsDir + "\" is not one";
                return r;
            }
        } else if (a == "--report") {
            if (!value(o.reportFile)) return r;
        } else if (a == "--log") {
            if (!value(o.logFile)) return r;
        } else if (a == "--profile") {
            if (!value(o.profileFile)) return r;
        } else if (a == "--events") {
            if (!value(o.eventsFile)) return r;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return r;
        } else if (a == "--record") {
            if (!value(o.recordFile)) return r;
        } else if (a == "--autoplay") {
            if (!value(o.autoplay)) return r;
            if (!Autoplay::ParsePolicy(o.autoplay)) {
                r.error = "--autoplay wants greedy, random or idle, not \"" + o.autoplay + "\"";
                return r;
            }
        } else if (a == "--stages") {
            if (!value(v)) return r;
            if (!ParseNumber(v, o.stages) || o.stages < 1) {
                r.error = "--stages wants a count of at least 1, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--stage-map") {
            if (!value(o.stageMap)) return r;
        } else if (a == "--stage") {
            if (!value(v)) return r;
            int n = 0;
            if (!ParseNumber(v, n) || n < 1 || n > 100000) {
                r.error = "--stage wants a stage number of at least 1, not \"" + v + "\"";
                return r;
            }
            o.stage = n;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            std::size_t at = v.rfind('@');
            o.screenshotPath = v;
            if (at != std::string::npos) {
                std::int64_t f = 0;
                if (!ParseNumber(v.substr(at + 1), f) || f < 1) {
                    r.error = "--screenshot wants PATH or PATH@FRAME, not \"" + v + "\"";
                    return r;
                }
                o.screenshotPath = v.substr(0, at);
                o.screenshotFrame = f;
            }
            if (o.screenshotPath.empty()) {
                r.error = "--screenshot needs a file path";
                return r;
            }
            o.screenshots.push_back({o.screenshotPath, at != std::string::npos ? o.screenshotFrame : -1});
            if (at == std::string::npos) o.screenshotFrame = -1;
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    if (!o.autoplay.empty() && !o.inputFile.empty()) {
        r.error = "--autoplay and --input both feed the touches; give one of them";
        return r;
    }
    if (o.stage && o.stageMap.empty()) {
        r.error = "--stage goes with --stage-map FILE.png";
        return r;
    }
    if (o.noRender && !o.headless) {
        r.error = "--no-render needs --headless";
        return r;
    }
    return r;
}

} // namespace game
