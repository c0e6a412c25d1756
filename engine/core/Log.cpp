/*
 * Sends log lines through one process-wide state to the sink, stderr and an optional file. Write
 * counts warnings and errors and calls the sink before it applies the minimum level, so those two
 * also see lines that the outputs drop. SetFile swaps the file and reports lost lines, and
 * LogCapture occupies the single sink slot for its lifetime.
 */
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace eng {
namespace {

struct LogState {
    LogLevel minLevel = LogLevel::Info;
    bool quiet = false;
    std::ofstream file;
    std::string filePath;
    bool fileFailed = false;   // a write or the close failed since SetFile
    Log::Sink sink;
    std::uint64_t warnings = 0;
    std::uint64_t errors = 0;
};

LogState& State() {
    static LogState s;
    return s;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "[debug] ";
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    }
    return "";
}

} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (level == LogLevel::Warning) ++s.warnings;
    if (level == LogLevel::Error) ++s.errors;
    if (s.sink) s.sink(level, text);
    if (level < s.minLevel) return;
    if (!s.quiet) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        // Flushing each line brings a failed write to light here, and keeps the line if
        // AssertFailed aborts, since abort runs no destructor that would flush the stream.
        s.file.flush();
        if (!s.file) {
            // Said once, where it can still be read; the file is given up.
            s.fileFailed = true;
            std::fprintf(stderr, "[error] log file %s: writing failed (%s); the log goes on on stderr only\n",
                         s.filePath.c_str(), std::strerror(errno));
            s.file.close();
        }
    }
}

void Log::SetMinLevel(LogLevel level) { State().minLevel = level; }

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    // A failure seen by Write has already closed the file, so the flag carries it here. Only an
    // empty path returns it; with a new path the result tells only whether that file opened.
    bool ok = !s.fileFailed;
    if (s.file.is_open()) {
        s.file.close();
        if (s.file.fail()) {
            ok = false;
            std::fprintf(stderr, "[error] log file %s: closing failed (%s)\n", s.filePath.c_str(), std::strerror(errno));
        }
    }
    s.fileFailed = false;
    s.filePath = path;
    if (path.empty()) return ok;
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }
std::uint64_t Log::WarningCount() { return State().warnings; }
std::uint64_t Log::ErrorCount() { return State().errors; }
void Log::ResetCounts() { State().warnings = State().errors = 0; }

LogCapture::LogCapture() {
    // The lambda holds this, hence the deleted copies. There is one sink, so captures must not
    // overlap: a second replaces the first, and either destructor clears it.
    Log::SetSink([this](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) ++m_Warnings;
        if (level == LogLevel::Error) ++m_Errors;
        m_Text.append(text);
        m_Text.push_back('\n');
    });
}

LogCapture::~LogCapture() { Log::SetSink(nullptr); }

void AssertFailed(const char* cond, std::string_view msg, const char* file, int line) {
    // Bypasses Write, so SetQuiet cannot hide the message.
    std::fprintf(stderr, "assertion failed: %s (%.*s) at %s:%d\n", cond, int(msg.size()), msg.data(), file, line);
    std::abort();
}

} // namespace eng
