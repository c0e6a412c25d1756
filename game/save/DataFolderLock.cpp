#include "game/save/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "game/save/AtomicFileWriter.h"

namespace game {

namespace {

// Folder -> owned; the lock's descriptor stays open (and so held) for the process.
std::map<std::string, bool>& Decided() {
    static std::map<std::string, bool> decided;
    return decided;
}

bool TryOwn(const std::string& folder) {
    // The lock file is written below: past a file size limit that write must
    // fail, not kill the game (the save library may be used on its own).
    eng::IgnoreFileSizeSignal();
    std::error_code ec;
    AtomicFileWriter::CreateFolders(folder, ec);
    const std::string path = DataFolderLock::LockPathFor(folder);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // No lock can be taken (a read-only folder): saving fails there anyway
        // and says why, so the game goes on as the owner.
        eng::Log::Warn("data folder ", folder, ": cannot open the lock file ", path, ": ", std::strerror(errno),
                       "; another game on this folder would not be noticed");
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char pid[32] = {0};
        ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        std::string who = n > 0 ? std::string(pid, std::size_t(n)) : std::string("?");
        while (!who.empty() && (who.back() == '\n' || who.back() == ' ')) who.pop_back();
        if (err == EWOULDBLOCK)
            eng::Log::Warn("data folder ", folder, " is in use by another running game (pid ", who,
                           "); this run does not save");
        else
            eng::Log::Warn("data folder ", folder, ": cannot lock ", path, ": ", std::strerror(err),
                           "; this run does not save");
        return false;
    }
    const std::string me = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, me.data(), me.size(), 0);
    return true;   // fd stays open: the lock is held until exit
}

} // namespace

bool DataFolderLock::Own(const std::string& folder) {
    auto it = Decided().find(folder);
    if (it != Decided().end()) return it->second;
    const bool owned = TryOwn(folder);
    Decided().emplace(folder, owned);
    return owned;
}

} // namespace game
