#pragma once
// The application's persistent data folder: where the save file and other
// per-user state live. Set once at start-up (from --data-dir, else the
// per-user application data folder); main thread.
#include <string>

namespace eng {

class DataPath {
public:
    // Folder for persistent data, with no trailing slash. Created on first use.
    static const std::string& Persistent();
    // Overrides the folder (the --data-dir option, tests).
    static void SetPersistent(const std::string& dir);
    // Makes what was just written there last: natively the files are already
    // on disk; the browser build copies the folder to the page's persistent
    // storage (IndexedDB), in the background. Call after each save.
    static void Commit();
};

} // namespace eng
