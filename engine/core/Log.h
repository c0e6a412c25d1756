#pragma once
// Process-wide log: levels, stderr plus an optional file, counts of warnings
// and errors for the run report, and a capture hook for tests. Text is UTF-8
// and passed through untouched. Callable from any phase; main thread only.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    // Writes one line. Prefer the variadic helpers below.
    static void Write(LogLevel level, std::string_view text);

    template <class... A> static void Debug(const A&... a) { Write(LogLevel::Debug, Concat(a...)); }
    template <class... A> static void Info(const A&... a) { Write(LogLevel::Info, Concat(a...)); }
    template <class... A> static void Warn(const A&... a) { Write(LogLevel::Warning, Concat(a...)); }
    template <class... A> static void Error(const A&... a) { Write(LogLevel::Error, Concat(a...)); }

    // Lines below this level are dropped (stderr and file); counts still run.
    static void SetMinLevel(LogLevel level);
    // Also appends every line to this file; empty path closes it. A write
    // that fails is said once on stderr and the file is given up. Returns
    // false when the new file cannot be opened, or when closing: if any
    // line of the file being closed was lost.
    static bool SetFile(const std::string& path);
    // Silences stderr (tests keep their output readable); file and sink still get lines.
    static void SetQuiet(bool quiet);
    // A sink sees every line (tests capture warnings with it); empty to remove.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);

    static std::uint64_t WarningCount();
    static std::uint64_t ErrorCount();
    static void ResetCounts();

    // Streams every argument into one string.
    template <class... A> static std::string Concat(const A&... a) {
        std::ostringstream s;
        (s << ... << a);
        return s.str();
    }
};

// Records every line while alive (tests use it to check failure paths).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return m_Text; }
    int Warnings() const { return m_Warnings; }
    int Errors() const { return m_Errors; }
    bool Contains(std::string_view s) const { return m_Text.find(s) != std::string::npos; }
    void Clear() { m_Text.clear(); m_Warnings = m_Errors = 0; }

private:
    std::string m_Text;
    int m_Warnings = 0;
    int m_Errors = 0;
};

} // namespace eng

// Programmer mistakes: loud in debug builds, gone in release.
#ifndef NDEBUG
#define ENG_ASSERT(cond, msg)                                                                       \
    do {                                                                                            \
        if (!(cond)) ::eng::AssertFailed(#cond, msg, __FILE__, __LINE__);                          \
    } while (0)
#else
#define ENG_ASSERT(cond, msg) ((void)0)
#endif

namespace eng {
[[noreturn]] void AssertFailed(const char* cond, std::string_view msg, const char* file, int line);
}
