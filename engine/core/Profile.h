#pragma once
// Profile scopes: ENG_PROFILE_SCOPE("Name") times the rest of the enclosing
// block. While the profiler records (Profiler::Start, the --profile option),
// every scope that closes becomes one Chrome trace event; otherwise a scope
// costs one branch. A scope given a double& adds its milliseconds there
// whether recording or not (the frame's phase timings). Process-wide, main
// thread only; names are string literals or other strings that outlive the run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Profiler {
public:
    // Forgets earlier events and records from now on.
    static void Start();
    static void Stop();
    static bool IsRecording() { return s_Recording; }
    static std::size_t EventCount();
    // The recorded events as Chrome trace-event JSON (complete events, times
    // in microseconds from the start of recording), for a trace viewer.
    static std::string TraceJson();
    // Writes TraceJson to path; false (and a warning naming it) when it cannot.
    static bool WriteTrace(const std::string& path);

    // Recorded time by event name, in order of first appearance.
    struct Total {
        std::string name;
        std::int64_t count = 0;
        double ms = 0;
    };
    static std::vector<Total> Totals();

    // Nanoseconds on a steady clock.
    static std::int64_t NowNs();

private:
    friend class ProfileScope;
    static void Record(const char* name, const char* detail, std::int64_t startNs, std::int64_t endNs);
    static inline bool s_Recording = false;
};

class ProfileScope {
public:
    // detail, when given, follows the name in the event's name ("FixedStep Physics").
    explicit ProfileScope(const char* name, const char* detail = nullptr) : m_Name(name), m_Detail(detail) {
        if (Profiler::s_Recording) m_Start = Profiler::NowNs();
    }
    ProfileScope(const char* name, double& addMs) : m_Name(name), m_AddMs(&addMs), m_Start(Profiler::NowNs()) {}
    ~ProfileScope() {
        if (m_Start >= 0) Finish();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    void Finish();
    const char* m_Name;
    const char* m_Detail = nullptr;
    double* m_AddMs = nullptr;
    std::int64_t m_Start = -1;
};

} // namespace eng

#define ENG_PROFILE_CONCAT_(a, b) a##b
#define ENG_PROFILE_CONCAT(a, b) ENG_PROFILE_CONCAT_(a, b)
#define ENG_PROFILE_SCOPE(...) ::eng::ProfileScope ENG_PROFILE_CONCAT(engProfileScope, __LINE__)(__VA_ARGS__)
