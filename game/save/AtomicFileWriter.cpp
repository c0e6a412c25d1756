#include "game/save/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

AtomicFileWriter::Step& InjectedFault() {
    static AtomicFileWriter::Step step = AtomicFileWriter::Step::None;
    return step;
}

// Consumes the injected fault if it is for this step.
bool Injected(AtomicFileWriter::Step step) {
    if (InjectedFault() != step) return false;
    InjectedFault() = AtomicFileWriter::Step::None;
    errno = EIO;
    return true;
}

std::string Reason(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; a failure here loses nothing already
// written, so it is not reported.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void AtomicFileWriter::FailNextWriteAt(Step step) { InjectedFault() = step; }

AtomicFileWriter::Result AtomicFileWriter::Write(const std::string& path, std::string_view bytes) {
    Result res;
    const std::string temp = TempPathFor(path);
    auto fail = [&](Step step, const char* what, const std::string& where) {
        res.failedAt = step;
        res.error = Reason(what, where);
        return res;
    };

    int fd = Injected(Step::Open) ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(Step::Open, "could not create", temp);

    std::size_t done = 0;
    bool writeFailed = Injected(Step::Write);
    while (!writeFailed && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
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
    if (::close(fd) != 0) {
        fail(Step::Flush, "could not close", temp);
        ::unlink(temp.c_str());
        return res;
    }
    if (Injected(Step::Rename) || std::rename(temp.c_str(), path.c_str()) != 0) {
        fail(Step::Rename, "could not rename the new file over", path);
        ::unlink(temp.c_str());
        return res;
    }
    SyncFolder(FolderOf(path));
    return res;
}
