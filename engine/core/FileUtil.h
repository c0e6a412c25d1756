#pragma once
// Whole-file reads and writes for loaders, stores and tools. Any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// Reads the regular file at path into out; false (out untouched) when it is
// missing, not a regular file or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

// The largest file of one kind a loader takes, and the kind's name for
// messages ("a scene file"). 0: no limit.
struct FileSizeLimit {
    std::uintmax_t maxBytes = 0;
    const char* kind = "a file";
};

// As above, and refuses a file larger than the limit before reading it. On
// failure why says what is wrong with path ("... is 73400320 bytes, past the
// 64 MiB limit for a scene file", "... does not exist", "... is a directory").
bool ReadWholeFile(const std::string& path, std::string& out, const FileSizeLimit& limit, std::string* why);

// "a directory", "a regular file", "missing", ...: what is at path, for messages.
std::string DescribeFileAt(const std::string& path);

// Writes bytes to path (created or truncated), checking every write and the
// close; false with why (the path and the system's reason) on failure, and
// then no cut file is left at path (a regular file is removed).
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* why);

// Makes a write past the process's file size limit fail with EFBIG instead of
// killing the process with SIGXFSZ, so it is reported like a full disk. Idempotent.
void IgnoreFileSizeSignal();

} // namespace eng
