/*
 * Logs each pair of side and subject once per process, remembering "side:what" keys in a set, so
 * repeated misses do not flood the log.
 */
#include "game/app/MissingLink.h"

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace game {

void LogMissingLink(std::string_view side, std::string_view what) {
    static std::set<std::string, std::less<>> said;
    std::string key(side);
    key += ':';
    key += what;
    if (!said.emplace(std::move(key)).second) return;
    eng::Log::Info(side, ": no stage link for ", what, "; skipped");
}

} // namespace game
