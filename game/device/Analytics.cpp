/*
 * Turns each game event into one numbered, time-stamped JSON line and passes it to the log, the
 * file and the platform in that order. GameStart and GameEnd both go through Send, and a file
 * failure only warns, so the platform still gets the line.
 */
#include "game/device/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"

namespace game {
namespace {
// Raised before a line is formatted, so the first event is 1. It restarts with the process while
// the file is appended to, so numbers repeat across runs.
long long g_Seq = 0;

std::string UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}
} // namespace

std::string Analytics::FilePath() { return eng::DataPath::Persistent() + "/" + FileName; }

long long Analytics::SentCount() { return g_Seq; }

std::string Analytics::FormatLine(const std::string& event, long long seq, const std::string& utc, int level,
                                  bool hasScore, int score) {
    eng::Json j = eng::Json::MakeObject();
    j.Set("event", event);
    j.Set("seq", std::int64_t(seq));
    j.Set("utc", utc);
    if (level >= 0) j.Set("level", level);
    // A flag decides, not the value, because 0 is a valid score.
    if (hasScore) j.Set("score", score);
    return j.Dump();
}

void Analytics::GameStart(int level) { Send("game_start", level, false, 0); }

void Analytics::GameEnd(int score) { Send("game_end", NoLevel, true, score); }

void Analytics::Send(const std::string& event, int level, bool hasScore, int score) {
    const std::string line = FormatLine(event, ++g_Seq, UtcNow(), level, hasScore, score);
    eng::Log::Info("Analytics: ", line);
    const std::string path = FilePath();
    if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
        const bool ok = std::fputs(line.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
        // Buffered text may fail only on closing, so both results count; fclose comes first in the
        // test so that it runs even after a failed write.
        if (std::fclose(f) != 0 || !ok) eng::Log::Warn("Analytics: could not write ", path);
    } else {
        eng::Log::Warn("Analytics: could not open ", path, ": ", std::strerror(errno));
    }
    SendToPlatform(event, line);
}

#ifndef __ANDROID__
void Analytics::SendToPlatform(const std::string&, const std::string&) {}
#endif

} // namespace game
