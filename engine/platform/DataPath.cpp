#include "engine/platform/DataPath.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"

namespace eng {
namespace {
#ifdef __EMSCRIPTEN__
// The page mounts its IndexedDB store over SDL's preference folder and reads
// it in before the program starts (web/shell.html); a write is copied back by
// one sync at a time, a later one queued behind it.
// clang-format off
EM_JS(void, fitrun_sync_persistent, (), {
    if (typeof FS === "undefined" || !FS.syncfs) return;
    if (Module.fitrunSyncing) { Module.fitrunSyncAgain = true; return; }
    Module.fitrunSyncing = true;
    (function sync() {
        FS.syncfs(false, function(err) {
            if (err) console.warn("fitrun: saving to the browser's storage failed: " + err);
            if (Module.fitrunSyncAgain) { Module.fitrunSyncAgain = false; sync(); return; }
            Module.fitrunSyncing = false;
            if (Module.onFitrunSynced) Module.onFitrunSynced(!err);
        });
    })();
});
// clang-format on
#endif

std::string& Folder() {
    static std::string f;
    return f;
}

std::string DefaultFolder() {
    // SDL's per-user preference folder (the app's files folder on Android).
    if (char* pref = SDL_GetPrefPath("zelt", "fitrun")) {
        std::string f = pref;
        // The text is SDL's own allocation, so it is copied before SDL_free releases it.
        SDL_free(pref);
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        if (!f.empty()) return f;
    }
    // The XDG per-user data folder, where SDL's preference path resolves on Linux.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zelt/fitrun";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zelt/fitrun";
    return "./userdata";
}
} // namespace

const std::string& DataPath::Persistent() {
    std::string& f = Folder();
    if (f.empty()) {
        f = DefaultFolder();
        std::error_code ec;
        std::filesystem::create_directories(f, ec);
        if (ec) Log::Warn("persistent data folder ", f, " could not be created: ", ec.message());
    }
    return f;
}

void DataPath::Commit() {
#ifdef __EMSCRIPTEN__
    fitrun_sync_persistent();
#endif
}

void DataPath::SetPersistent(const std::string& dir) {
    // Works on a copy; "/saves//" becomes "/saves", while a lone "/" stays.
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    Folder() = d;
    std::error_code ec;
    std::filesystem::create_directories(d, ec);
    if (ec) Log::Warn("persistent data folder ", d, " could not be created: ", ec.message());
}

} // namespace eng
