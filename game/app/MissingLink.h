#pragma once
// What a link's default says when it stands in for a side that was never
// installed: "<side>: no stage link for <what>; skipped", once per process and
// name. Main thread only.
#include <string_view>

namespace game {

void LogMissingLink(std::string_view side, std::string_view what);

} // namespace game
