#pragma once
// Replaces a file's contents so that a reader sees either the old file or the
// new one, never a cut or empty one: the bytes go to a temporary file of this
// write's own ("<path>.tmp.<pid>.<n>", created exclusively, so two writers
// never share one and nothing planted at that name is followed), are flushed
// to the device, and the temporary is renamed over the target. Blocking; main
// thread.
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace game {

class AtomicFileWriter {
public:
    // The step at which a write failed, or None.
    enum class Step { None, Open, Write, Flush, Rename };

    struct Result {
        Step failedAt = Step::None;
        std::string error;   // what failed, with the path and the system's reason
        bool Ok() const { return failedAt == Step::None; }
    };

    // The folder must exist. On failure the temporary is removed; the target
    // is not touched by this write.
    static Result Write(const std::string& path, std::string_view bytes);

    // What every temporary name of path starts with.
    static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }
    // Removes the temporaries of path that other processes left (a writer
    // killed mid-write), logging how many; this process's own stay. Only for
    // a game that owns the data folder (no other game is writing there).
    static int RemoveStaleTemporaries(const std::string& path);

    // Flushes a folder's entries to the device (after a rename, or after
    // creating a folder in it); false when it cannot be opened or flushed.
    static bool SyncFolder(const std::string& folder);
    // Creates folder and any missing parents, flushing the parent of each
    // folder it makes so the new entries survive a power cut.
    static bool CreateFolders(const std::string& folder, std::error_code& ec);

    // Tests: makes the next Write fail at this step as if the system had
    // refused it (Step::None clears it).
    static void FailNextWriteAt(Step step);
    // Tests: runs fn once, just before the next rename (another writer at work).
    static void RunBeforeNextRename(std::function<void()> fn);
    // Tests: sees every folder SyncFolder flushes (empty to stop).
    static void WatchFolderSyncs(std::function<void(const std::string&)> fn);
};

} // namespace game
