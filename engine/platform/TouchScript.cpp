/*
 * Turns touch script text into checked events and writes events back as lines of the same format.
 * Parsing goes line by line: the comment is cut off, the rest is split into words, and each field
 * is checked before the touch is kept. Two values carry over between lines, the last frame and
 * whether the finger is down, and they decide whether a line is kept, skipped with a warning or
 * refused.
 */
#include "engine/platform/TouchScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/NumberChars.h"

namespace eng {
namespace {

// The words are views into the caller's text, so they must not outlive it. A '\r' counts as blank,
// which lets files with CRLF line ends parse.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

// The whole word must be used up: "12x" stops at the x and is refused.
template <class T> bool Number(std::string_view s, T& out) {
    auto r = eng::FromChars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

const char* ScriptPhaseName(ScriptPhase p) {
    switch (p) {
    case ScriptPhase::Down: return "down";
    case ScriptPhase::Move: return "move";
    case ScriptPhase::Up: return "up";
    }
    return "?";
}

TouchScriptResult ParseTouchScript(std::string_view text) {
    TouchScriptResult r;
    bool fingerDown = false;
    std::int64_t lastFrame = 0;
    int lineNo = 0;
    std::size_t at = 0;
    // With <=, text without a final newline still gets its last line read, and empty text makes
    // one pass over an empty line.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // An error drops the touches gathered so far, but earlier warnings stay in the result.
        auto fail = [&](const std::string& why) {
            r.error = where + why;
            r.touches.clear();
            return r;
        };
        if (w.size() != 4) return fail("wants FRAME PHASE X Y, found " + std::to_string(w.size()) + " fields");
        ScriptedTouch t;
        if (!Number(w[0], t.frame) || t.frame < 0)
            return fail("the frame \"" + std::string(w[0]) + "\" is not a count from 0");
        if (t.frame < lastFrame)
            return fail("frame " + std::to_string(t.frame) + " comes after frame " + std::to_string(lastFrame));
        if (w[1] == "down") t.phase = ScriptPhase::Down;
        else if (w[1] == "move") t.phase = ScriptPhase::Move;
        else if (w[1] == "up") t.phase = ScriptPhase::Up;
        else return fail("the phase \"" + std::string(w[1]) + "\" is not down, move or up");
        // NaN compares false against both bounds, so only isfinite keeps it out.
        if (!Number(w[2], t.x) || !Number(w[3], t.y) || !std::isfinite(t.x) || !std::isfinite(t.y) || t.x < 0 ||
            t.x > 1 || t.y < 0 || t.y > 1)
            return fail("the position \"" + std::string(w[2]) + " " + std::string(w[3]) +
                        "\" is not two fractions from 0 to 1");
        if (t.phase == ScriptPhase::Down) {
            if (fingerDown) return fail("a down while the finger is already down (no up since the last down)");
            fingerDown = true;
        } else if (!fingerDown) {
            r.warnings.push_back(where + std::string(w[1]) + " with no finger down; skipped");
            // A skipped line still moves the frame order on: after a skipped move at frame 9, a
            // down at frame 8 is refused.
            lastFrame = t.frame;
            continue;
        } else if (t.phase == ScriptPhase::Up) {
            fingerDown = false;
        }
        lastFrame = t.frame;
        r.touches.push_back(t);
    }
    return r;
}

std::string FormatTouchLine(const ScriptedTouch& t) {
    char buf[96];
    // Frame 12, down at 0.5, 0.25 gives "12 down 0.5 0.25".
    std::snprintf(buf, sizeof buf, "%lld %s %.9g %.9g\n", (long long)t.frame, ScriptPhaseName(t.phase), t.x, t.y);
    return buf;
}

} // namespace eng
