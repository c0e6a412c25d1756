/*
 * Turns the command-line words into an Options value and builds the help text, both from the rows
 * of one table. A row pairs an option's name, value placeholder and help text with a callback that
 * stores the value in the Options the table was built for. A callback answers with an empty string
 * when it took the value, or with the refusal to show the user. ParseOptions hands that text on as
 * the error, and only after a clean parse checks which options may stand together. The callbacks
 * hold references into the Options, so it must outlive the table.
 */
#include "program/Options.h"

#include <cmath>
#include <limits>
#include <filesystem>
#include <system_error>

#include "engine/core/CommandLine.h"
#include "game/debug/Autoplay.h"

namespace game {
namespace {

using eng::CommandLine;

// What the rows do with their values.
CommandLine::Apply Switch(bool& flag, bool to = true) {
    // The flag is held by reference, so the row writes straight into the Options; "to" is copied,
    // and lets --no-vsync clear a flag that starts out true.
    return [&flag, to](const std::string&) {
        flag = to;
        return std::string();
    };
}
// Takes the text as it comes. An empty value leaves the field as if the option had not been given,
// since these strings start out empty.
CommandLine::Apply Text(std::string& out) {
    return [&out](const std::string& v) {
        out = v;
        return std::string();
    };
}
// A number within [lo, hi], or the refusal "NAME wants WHAT, not "V"".
template <class T, class Out>
CommandLine::Apply Number(Out& out, T lo, T hi, const std::string& name, const std::string& what) {
    // The bounds and both strings are copied, because the callback runs after this function has
    // returned and its arguments are gone.
    return [&out, lo, hi, name, what](const std::string& v) {
        T n{};
        // The range test is written as a negated "inside" so that a NaN is refused too: each
        // comparison with NaN is false. For example, --msaa 17 gives: --msaa wants a sample count
        // from 0 to 16, not "17". The field keeps its old value on a refusal.
        if (!CommandLine::ParseNumber(v, n) || !(n >= lo && n <= hi)) return name + " wants " + what + ", not \"" + v + "\"";
        // Out may differ from T: --stage parses an int and stores it in an optional, which also
        // records that the option was given.
        out = n;
        return std::string();
    };
}

// Every option, in the order --help lists them; the one list the parser reads.
CommandLine::Table Table(Options& o) {
    constexpr double MaxFps = 1000;
    constexpr auto Most = std::numeric_limits<std::int64_t>::max();
    return {
        {"--headless", "", "no window; fixed frame time (rendered offscreen unless --no-render)", Switch(o.headless)},
        {"--no-render", "",
         "with --headless: no GL context at all (pure simulation; the report's\n"
         "draw_calls count only the renderers the game checks for visibility)",
         Switch(o.noRender)},
        {"--fps", "F", "frame rate of the fixed frame time (default 60)",
         Number<double>(o.fps, 1.0, MaxFps, "--fps", "a rate from 1 to 1000")},
        {"--frames", "N", "quit after N frames", Number<std::int64_t>(o.frames, 0, Most, "--frames", "a count")},
        {"--seed", "S", "seed of the game's random stream (default: from the clock)",
         [&o](const std::string& v) {
             // Parsed into a local first, as the field is an optional. --seed 0 therefore counts
             // as a given seed and is not the same as leaving the option out.
             std::uint64_t s = 0;
             if (!CommandLine::ParseNumber(v, s)) return "--seed wants an unsigned integer, not \"" + v + "\"";
             o.seed = s;
             return std::string();
         }},
        {"--size", "WxH", "screen size in pixels (default 1080x2340)",
         [&o](const std::string& v) {
             if (!CommandLine::ParseSize(v, o.width, o.height)) return "--size wants WIDTHxHEIGHT in pixels, not \"" + v + "\"";
             return std::string();
         }},
        {"--fullscreen", "", "fill the display", Switch(o.fullscreen)},
        {"--data-dir", "DIR", "persistent data folder (default: the per-user data folder)", Text(o.dataDir)},
        {"--scene", "NAME", "start in this scene (default: Boot, the game; EngineShowcase: the renderer's scene)",
         Text(o.scene)},
        {"--assets", "DIR", "read content from DIR ahead of the built-in content folder",
         [&o](const std::string& v) {
             // With the error_code argument a missing or unreadable path makes the test false
             // instead of throwing.
             std::error_code ec;
             if (!std::filesystem::is_directory(v, ec)) return "--assets wants a folder, and \"" + v + "\" is not one";
             o.assetsDir = v;
             return std::string();
         }},
        {"--report", "FILE", "write a JSON run report at exit", Text(o.reportFile)},
        {"--screenshot", "PATH[@N]",
         "write a PNG of frame N (default: the last frame); may be given several times;\n"
         "headless, only the frames a screenshot wants are drawn",
         [&o](const std::string& v) {
             const std::size_t at = v.rfind('@');
             Options::Shot shot{v.substr(0, at), -1};
             if (at != std::string::npos && (!CommandLine::ParseNumber(std::string_view(v).substr(at + 1), shot.frame) || shot.frame < 1))
                 return "--screenshot wants PATH or PATH@FRAME, not \"" + v + "\"";
             // Reached by an empty value or one such as "@5", which has a frame but no path.
             if (shot.path.empty()) return std::string("--screenshot needs a file path");
             o.screenshots.push_back(shot);
             return std::string();
         }},
        {"--draw-every", "N", "headless: draw only every Nth frame (and screenshot frames); the simulation is the same",
         Number<int>(o.drawEvery, 1, std::numeric_limits<int>::max(), "--draw-every", "a frame count from 1")},
        {"--log", "FILE", "also write the log to FILE", Text(o.logFile)},
        {"--profile", "FILE", "write the run's profile scopes as Chrome trace-event JSON", Text(o.profileFile)},
        {"--events", "FILE", "write the game's event log to FILE (one JSON line per event)", Text(o.eventsFile)},
        {"--input", "FILE", "feed the touches of FILE (FRAME PHASE X Y per line) like real fingers", Text(o.inputFile)},
        {"--record", "FILE", "write this run's touches to FILE in the --input format", Text(o.recordFile)},
        {"--autoplay", "POLICY", "a bot plays through the touch path: greedy, random or idle",
         [&o](const std::string& v) {
             // The policy is only checked here; its name is what gets stored, with empty meaning
             // no bot.
             if (!Autoplay::ParsePolicy(v)) return "--autoplay wants greedy, random or idle, not \"" + v + "\"";
             o.autoplay = v;
             return std::string();
         }},
        {"--stages", "N", "quit after N stages have ended (cleared or failed)",
         Number<std::int64_t>(o.stages, 1, Most, "--stages", "a count of at least 1")},
        {"--stage-map", "FILE.png", "draw the course of a stage top-down (with --seed, --stage) and exit", Text(o.stageMap)},
        {"--stage", "N", "the 1-based stage number for --stage-map (default 1)",
         Number<int>(o.stage, 1, 100000, "--stage", "a stage number of at least 1")},
        {"--debug-physics", "", "draw colliders and triggers", Switch(o.debugPhysics)},
        {"--debug-overlay", "", "show frame time and draw calls (F3 toggles it)", Switch(o.debugOverlay)},
        {"--msaa", "N", "multisampling samples per pixel (default 4, none in a window on software GL; 0: off)",
         Number<int>(o.msaa, 0, 16, "--msaa", "a sample count from 0 to 16")},
        {"--no-vsync", "", "do not wait for the display between frames", Switch(o.vsync, false)},
        {"--help", "", "this text", Switch(o.help)},
        {"-h", "", "", Switch(o.help)},
    };
}

} // namespace

std::string Usage() {
    // The rows need an Options to bind to even when only their help text is wanted.
    Options unused;
    return "usage: fitrun [options]\n" + CommandLine::Usage(Table(unused));
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // The table is a temporary that refers to r.options; it is gone by the end of this statement,
    // before r is returned.
    r.error = CommandLine::Parse(Table(o), args);
    if (!r.error.empty()) return r;
    // These rules look at the finished options, so the order on the command line does not matter.
    // The first broken rule gives the one message. --stage is tested for being given, not for its
    // value, while --stage-map alone is fine.
    if (!o.autoplay.empty() && !o.inputFile.empty())
        r.error = "--autoplay and --input both feed the touches; give one of them";
    else if (o.stage && o.stageMap.empty())
        r.error = "--stage goes with --stage-map FILE.png";
    else if (o.noRender && !o.headless)
        r.error = "--no-render needs --headless";
    return r;
}

} // namespace game
