/*
 * Logs each fault as it comes but remembers the first alone.
 */
#include "game/app/RunFault.h"

#include "engine/core/Log.h"

namespace game {

void RunFault::Raise(const std::string& what) {
    eng::Log::Error(what, "; the run cannot go on");
    if (s_First.empty()) s_First = what;
}

} // namespace game
