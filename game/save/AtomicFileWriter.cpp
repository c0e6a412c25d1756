/*
 * Writes a file by way of a temporary beside it: Write creates the temporary, fills it, flushes
 * and closes it, renames it over the target and then syncs the folder. A step that fails before or
 * at the rename records its reason first and cleans up afterwards. The other functions prepare
 * folders and clear away leftover temporaries. The test hooks are process-wide statics without a
 * lock, which the write path reads as it goes.
 */
#include "game/save/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"

namespace game {

namespace {

AtomicFileWriter::Step& InjectedFault() {
    static AtomicFileWriter::Step step = AtomicFileWriter::Step::None;
    return step;
}

std::function<void()>& BeforeRename() {
    static std::function<void()> fn;
    return fn;
}

std::function<void(const std::string&)>& SyncWatcher() {
    static std::function<void(const std::string&)> fn;
    return fn;
}

// Consumes the injected fault if it is for this step.
bool Injected(AtomicFileWriter::Step step) {
    if (InjectedFault() != step) return false;
    InjectedFault() = AtomicFileWriter::Step::None;
    // Gives Reason an error to report, as a refused system call would.
    errno = EIO;
    return true;
}

// Reads errno, so it must run before any cleanup call that could change it.
std::string Reason(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// "save.dat" gives ".", "/save.dat" gives "/" and "/data/save.dat" gives "/data".
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A temporary of this write's own, created exclusively: a name taken by
// anything (another writer's temporary, a planted link) is skipped.
int CreateTemp(const std::string& path, std::string& temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The pid separates processes and the counter separates writes within one: for "save.dat"
        // in process 412 the first name is "save.dat.tmp.412.1".
        temp = AtomicFileWriter::TempPathFor(path) + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is tried again; another error returns at once, with errno and temp
        // still set for the caller's message.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

void AtomicFileWriter::FailNextWriteAt(Step step) { InjectedFault() = step; }
void AtomicFileWriter::RunBeforeNextRename(std::function<void()> fn) { BeforeRename() = std::move(fn); }
void AtomicFileWriter::WatchFolderSyncs(std::function<void(const std::string&)> fn) { SyncWatcher() = std::move(fn); }

bool AtomicFileWriter::SyncFolder(const std::string& folder) {
    if (SyncWatcher()) SyncWatcher()(folder);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The result is kept before the descriptor is closed.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool AtomicFileWriter::CreateFolders(const std::string& folder, std::error_code& ec) {
    namespace fs = std::filesystem;
    // Collected before creation, since afterwards the new folders can't be told from the old. With
    // only "a" present, "a/b/c" gives "a/b" and then "a".
    std::vector<std::string> madeIn;   // innermost first
    fs::path start = fs::path(folder);
    if (!start.has_filename()) start = start.parent_path();   // "a/b/" names "a/b"
    for (fs::path p = start; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        std::error_code e;
        if (fs::exists(p, e)) break;
        madeIn.push_back(p.parent_path().empty() ? "." : p.parent_path().string());
    }
    ec.clear();
    fs::create_directories(folder, ec);
    if (ec) return false;
    // The results of these flushes are ignored; true means that the folders were created or
    // already there.
    for (const std::string& parent : madeIn) SyncFolder(parent);
    return true;
}

int AtomicFileWriter::RemoveStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(TempPathFor(path)).filename().string() + ".";
    // The closing dot matters: without it process 41 would take the temporaries of process 412 for
    // its own.
    const std::string mine = prefix + std::to_string(::getpid()) + ".";
    std::error_code ec;
    // Names are gathered first and removed later, so the folder isn't changed while it is being
    // read.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && !name.starts_with(mine)) stale.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& p : stale) {
        std::error_code e;
        if (fs::remove(p, e)) ++removed;
        else eng::Log::Warn("could not remove the stale temporary ", p.string(), ": ", e.message());
    }
    if (removed) eng::Log::Info("removed ", removed, " temporaries left by earlier writers of ", path);
    return removed;
}

AtomicFileWriter::Result AtomicFileWriter::Write(const std::string& path, std::string_view bytes) {
    // Past a file size limit the write fails (EFBIG) instead of killing the game.
    eng::IgnoreFileSizeSignal();
    Result res;
    std::string temp = TempPathFor(path);
    // Fills in res from the current errno, so the failure paths call it before close and unlink.
    auto fail = [&](Step step, const char* what, const std::string& where) {
        res.failedAt = step;
        res.error = Reason(what, where);
        return res;
    };

    int fd = Injected(Step::Open) ? -1 : CreateTemp(path, temp);
    if (fd < 0) return fail(Step::Open, "could not create", temp);

    std::size_t done = 0;
    bool writeFailed = Injected(Step::Write);
    // A write may take only part of the data: if 4 of 10 bytes go out, the next call offers 6 from
    // offset 4. Empty input skips the loop and produces an empty file.
    while (!writeFailed && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the message.
            if (n == 0) errno = ENOSPC;
            writeFailed = true;
            break;
        }
        done += std::size_t(n);
    }
    if (writeFailed) {
        fail(Step::Write, "could not write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return res;
    }
    // Data must be on the device before the rename makes it the save file;
    // close can report a delayed write error too.
    if (Injected(Step::Flush) || ::fsync(fd) != 0) {
        fail(Step::Flush, "could not flush", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return res;
    }
    // There is no second close on failure, because on Linux the descriptor is already released by
    // then.
    if (::close(fd) != 0) {
        fail(Step::Flush, "could not close", temp);
        ::unlink(temp.c_str());
        return res;
    }
    if (BeforeRename()) {
        // The hook is taken out and cleared before it runs, so a Write made inside it doesn't call
        // it again.
        std::function<void()> fn = std::move(BeforeRename());
        BeforeRename() = nullptr;
        fn();
    }
    // The temporary lies in the target's own folder, which lets rename replace the target in one
    // step.
    if (Injected(Step::Rename) || std::rename(temp.c_str(), path.c_str()) != 0) {
        fail(Step::Rename, "could not rename the new file over", path);
        ::unlink(temp.c_str());
        return res;
    }
    // Makes the rename itself durable; a failure here loses nothing already
    // written, so it is not reported.
    SyncFolder(FolderOf(path));
    eng::DataPath::Commit();
    return res;
}

} // namespace game
