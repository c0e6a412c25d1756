#pragma once
// The game's event log (--events FILE): one JSON object per line,
// {"frame": F, "time": T, "event": NAME, ...fields}, with F the 0-based frame
// (the frame numbering of --input) and T the game time in seconds, both
// filled in here. Process-wide; a no-op until opened. Main thread only;
// callable from any frame phase:  EventLog::Write("eat", {{"fit", 42}});
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Json.h"

namespace game {

class EventLog {
public:
    // A field: name and value (int, bool, string or number).
    using Field = std::pair<std::string_view, eng::Json>;

    // Starts a new log at `path` (truncated); false, with a log line, if it cannot be written.
    static bool Open(const std::string& path);
    // Flushes and closes the log; Write is a no-op afterwards. False when a
    // line written since Open was lost (a write, the flush or the close
    // failed; logged when it happened).
    static bool Close();
    static bool IsOpen();
    // Appends one event line and flushes it, so a crash loses nothing written before.
    static void Write(std::string_view event, std::initializer_list<Field> fields = {});

    // The line Write would append for these values (frame, time in seconds).
    static std::string FormatLine(long long frame, double time, std::string_view event,
                                  std::initializer_list<Field> fields);
};

} // namespace game
