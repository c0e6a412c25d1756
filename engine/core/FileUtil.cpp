/*
 * Reads and writes whole files, reporting failure by return value and, where asked, a sentence
 * saying why. Both readers accept only regular files and fill the caller's string at the very end,
 * so a failed read leaves it unchanged. The limited reader checks the size before reading and
 * again after. The writer works on the raw descriptor, so that short writes and errors at close
 * are noticed.
 */
#include "engine/core/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace eng {
namespace fs = std::filesystem;

namespace {

// Picks the largest unit that divides evenly: 1048576 gives "1 MiB", 1572864 gives "1536 KiB" and
// 1500 gives "1500-byte".
std::string LimitText(std::uintmax_t n) {
    if (n >= (1u << 20) && n % (1u << 20) == 0) return std::to_string(n >> 20) + " MiB";
    if (n >= 1024 && n % 1024 == 0) return std::to_string(n >> 10) + " KiB";
    return std::to_string(n) + "-byte";
}

// The rest of the stream appended to bytes, a block at a time (a character
// at a time through istreambuf_iterator cost more than the parsing).
void ReadRest(std::ifstream& in, std::string& bytes) {
    // The last, short block makes read fail yet still counts its bytes, hence the gcount test. A
    // file of 70000 bytes arrives as 65536 and then 4464; the next read gets none and ends the
    // loop.
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, std::size_t(in.gcount()));
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes;
    // The size only reserves memory; if it cannot be had, the string simply grows as it is read.
    if (const std::uintmax_t size = fs::file_size(path, ec); !ec) bytes.reserve(std::size_t(size));
    ReadRest(in, bytes);
    if (in.bad()) return false;
    out = std::move(bytes);
    return true;
}

std::string DescribeFileAt(const std::string& path) {
    std::error_code ec;
    // status follows links, so a link is described by its target and a dangling one counts as
    // missing.
    fs::file_status st = fs::status(path, ec);
    switch (st.type()) {
    case fs::file_type::not_found: return "missing";
    case fs::file_type::regular: return "a regular file";
    case fs::file_type::directory: return "a directory";
    case fs::file_type::symlink: return "a link";
    case fs::file_type::block: return "a block device";
    case fs::file_type::character: return "a character device";
    case fs::file_type::fifo: return "a pipe";
    case fs::file_type::socket: return "a socket";
    default: return ec ? "not accessible (" + ec.message() + ")" : "not a regular file";
    }
}

bool ReadWholeFile(const std::string& path, std::string& out, const FileSizeLimit& limit, std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = path + " " + what;
        return false;
    };
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        const std::string what = DescribeFileAt(path);
        return fail(what == "missing" ? "does not exist" : "is " + what + ", not a file");
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail("cannot be read: " + ec.message());
    // A limit of 0 means none. Checking here refuses an oversized file before any memory is
    // reserved for it.
    if (limit.maxBytes && size > limit.maxBytes)
        return fail("is " + std::to_string(size) + " bytes, past the " + LimitText(limit.maxBytes) + " limit for " +
                    limit.kind);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string("cannot be opened: ") + std::strerror(errno));
    std::string bytes;
    bytes.reserve(std::size_t(size));
    ReadRest(in, bytes);
    if (in.bad()) return fail("cannot be read");
    // The file may have grown since it was measured.
    if (limit.maxBytes && bytes.size() > limit.maxBytes)
        return fail("is past the " + LimitText(limit.maxBytes) + " limit for " + limit.kind);
    out = std::move(bytes);
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* why) {
    // Must come before the first write: by default, passing the process's file size limit raises
    // SIGXFSZ and ends the process. Ignored, it becomes an ordinary write error.
    IgnoreFileSizeSignal();
    bool regular = false;   // a cut regular file is removed, a device (/dev/full) is not
    auto fail = [&](const char* what) {
        // Saved first, because building the message or unlinking may change errno.
        const int e = errno;
        if (why) *why = std::string(what) + " " + path + ": " + std::strerror(e);
        if (regular) ::unlink(path.c_str());
        return false;
    };
    // Opening truncates, so earlier contents are gone from here on, even if a later write fails.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("could not create");
    struct stat st {};
    regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted before any byte was taken, so the same range is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the message.
            if (n == 0) errno = ENOSPC;
            const int e = errno;
            ::close(fd);
            // close may have replaced errno, and fail reads it for its text.
            errno = e;
            return fail("could not write");
        }
        // A write may take only part of the range; the loop carries on from there.
        done += std::size_t(n);
    }
    // Delayed write errors (a full network or quota-bound disk) show at close.
    if (::close(fd) != 0) return fail("could not close");
    return true;
}

void IgnoreFileSizeSignal() {
    // The static's initialiser runs once, even with several threads calling, and the setting holds
    // for the whole process.
    static const bool done = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

} // namespace eng
