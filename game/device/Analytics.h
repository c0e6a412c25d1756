#pragma once
// Our layer over the publisher's analytics SDK: the game tells it that a game
// has started and that a game has finished with a score. Every event becomes
// one JSON line, added to "Analytics.jsonl" in the persistent data folder
// (written safely: a kill mid-write loses at most that line; in the browser
// the file is kept in the page's storage like the save) and to the log:
//   {"event":"game_start","seq":1,"utc":"2026-12-24T19:58:03Z"}
//   {"event":"game_end","seq":2,"utc":"...","score":250}
// The Android form (AnalyticsAndroid.cpp) also hands the line to the SDK's Java
// bridge. Static; main thread only. A file that cannot be written is reported
// once per failure and the event still reaches the log; only the game that
// owns the data folder (DataFolderLock) writes it.
#include <string>

namespace game {

class Analytics {
public:
    static constexpr const char* FileName = "Analytics.jsonl";
    static constexpr int NoLevel = -1;

    // A game has started; a level below 0 is "no level number" and is left out.
    static void GameStart(int level = NoLevel);
    // A game has finished with this score.
    static void GameEnd(int score);

    // Where the lines go: the persistent data folder + "/" + FileName.
    static std::string FilePath();
    // The line an event writes (without the newline); utc is "YYYY-MM-DDTHH:MM:SSZ".
    static std::string FormatLine(const std::string& event, long long seq, const std::string& utc, int level,
                                  bool hasScore, int score);
    // Events sent since the process started (the seq of the last line).
    static long long SentCount();

private:
    static void Send(const std::string& event, int level, bool hasScore, int score);
    static void AppendLine(const std::string& line);
    // Platform hand-over of one line: nothing on desktop, the SDK bridge on Android.
    static void SendToPlatform(const std::string& event, const std::string& line);
};

} // namespace game
