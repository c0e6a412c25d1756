#include "game/device/Analytics.h"

#include <ctime>
#include <utility>

#include "engine/core/FileUtil.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/save/AtomicFileWriter.h"
#include "game/save/DataFolderLock.h"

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
    AppendLine(line);
    SendToPlatform(event, line);
}

// The file is written anew through the save store's atomic writer, old lines
// and the new one: a kill mid-write leaves the old file whole, so it loses at
// most the line being written (the file holds a few lines a stage). The
// writer then has the browser build copy the data folder to its storage, as
// after a save. Only the game that owns the data folder writes.
void Analytics::AppendLine(const std::string& line) {
    const std::string folder = eng::DataPath::Persistent();
    if (!DataFolderLock::Own(folder)) return;   // refused once in the log, with the owner
    const std::string path = FilePath();
    static bool swept = false;
    if (!std::exchange(swept, true)) AtomicFileWriter::RemoveStaleTemporaries(path);
    std::string text;
    if (!eng::ReadWholeFile(path, text) && eng::DescribeFileAt(path) != "missing") {
        eng::Log::Warn("Analytics: could not read ", path, " (", eng::DescribeFileAt(path),
                       "); it is left as it is and the event goes to the log only");
        return;
    }
    // A line cut by an older build's plain append, killed mid-write.
    if (!text.empty() && text.back() != '\n') {
        const std::size_t keep = text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1;
        eng::Log::Warn("Analytics: ", path, " ended in a cut line (", text.size() - keep, " bytes); it is dropped");
        text.resize(keep);
    }
    text += line;
    text += '\n';
    const AtomicFileWriter::Result written = AtomicFileWriter::Write(path, text);
    if (!written.Ok()) eng::Log::Warn("Analytics: ", written.error, "; the file keeps its earlier lines");
}

#ifndef __ANDROID__
void Analytics::SendToPlatform(const std::string&, const std::string&) {}
#endif

} // namespace game
