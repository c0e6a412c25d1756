#pragma once
// Scripted touches: the text format of --input and --record, one touch event
// per line, "FRAME PHASE X Y" (FRAME 0-based; PHASE down, move or up; X and Y
// fractions 0..1 of the frame's width and height from its top-left corner;
// blank lines and text after '#' ignored; lines in frame order). One finger:
// a down while one is down is an error. Plain values; any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class ScriptPhase { Down, Move, Up };

struct ScriptedTouch {
    std::int64_t frame = 0;
    ScriptPhase phase = ScriptPhase::Down;
    double x = 0, y = 0;   // fractions of the frame, origin top left
    bool operator==(const ScriptedTouch&) const = default;
};

struct TouchScriptResult {
    std::vector<ScriptedTouch> touches;
    std::vector<std::string> warnings;   // "line N: ..." for lines that were skipped
    std::string error;                   // "line N: ..."; empty when the text is good
};

// Parses a whole script. Refuses the text at its first bad line.
TouchScriptResult ParseTouchScript(std::string_view text);
// One line of the format, with its newline.
std::string FormatTouchLine(const ScriptedTouch& touch);
const char* ScriptPhaseName(ScriptPhase phase);

} // namespace eng
