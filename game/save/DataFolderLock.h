#pragma once
// One running game per persistent data folder: an advisory lock (flock) on
// "<folder>/.fitrun.lock", taken at the first save-store use of the folder
// and held until the process ends. A second game on the same folder does not
// get it, runs without saving and says so once. Main thread.
#include <string>

namespace game {

class DataFolderLock {
public:
    // True when this process owns folder; the first call per folder decides
    // (creating the folder and the lock file if needed) and logs a refusal.
    static bool Own(const std::string& folder);
    static std::string LockPathFor(const std::string& folder) { return folder + "/.fitrun.lock"; }
};

} // namespace game
