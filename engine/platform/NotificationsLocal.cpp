// Local notifications where the system has none of its own (desktop and
// browser): the schedule is kept in memory and a due notification is "shown"
// as a log line.
#include "engine/platform/Device.h"

#ifndef __ANDROID__

#include <ctime>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

// Keeps a notification in one of two maps under the same id: Schedule puts it in pending, Poll
// moves it to displayed once its time has come, and the cancel calls empty either map. A channel
// has to be registered before Schedule accepts its id. All of this lives in one static state
// reached through N(), so it lasts for the run of the program and is not written to disk.
struct Pending {
    std::string channel, title, text, smallIcon, largeIcon;
    // On the Time::UnscaledNow() clock, in seconds, the same clock Poll compares against.
    double due = 0;
};
struct NotificationState {
    std::map<std::string, std::string> channels;   // id -> name
    std::map<int, Pending> pending;
    std::map<int, Pending> displayed;
    // Starts at 1 because Schedule returns 0 for a refusal; cancelling does not reset it, so an
    // old id is not handed out again.
    int nextId = 1;
};

// The local wall-clock time fireInSeconds from now, for the log.
std::string LocalTimeIn(double seconds) {
    // The cast drops the fraction: 90.7 s is logged as 90 s from now.
    std::time_t t = std::time(nullptr) + std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return "?";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}
NotificationState& N() {
    static NotificationState s;
    return s;
}

} // namespace

void Notifications::RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                                    NotificationImportance importance) {
    // Registering an id again replaces its name.
    N().channels[id] = name;
    Log::Info("notification channel \"", id, "\" (", name, ": ", description, ", importance ", int(importance), ")");
}

int Notifications::Schedule(const std::string& channelId, const std::string& title, const std::string& text,
                            double fireInSeconds, const std::string& smallIcon, const std::string& largeIcon) {
    if (!N().channels.count(channelId)) {
        Log::Warn("notification \"", title, "\" refused: channel \"", channelId, "\" is not registered");
        return 0;
    }
    int id = N().nextId++;
    // Scheduled at 100 with a delay of 30, it is due at 130; a zero or negative delay is due at
    // the next Poll.
    N().pending[id] = {channelId, title, text, smallIcon, largeIcon, Time::UnscaledNow() + fireInSeconds};
    Log::Info("notification ", id, " on \"", channelId, "\" in ", fireInSeconds, " s (", LocalTimeIn(fireInSeconds),
              " local", smallIcon.empty() ? "" : ", icons ", smallIcon, largeIcon.empty() ? "" : " / ", largeIcon,
              "): ", title, " / ", text);
    return id;
}

void Notifications::CancelAllDisplayed() {
    if (!N().displayed.empty()) Log::Info("notifications removed from the shade: ", N().displayed.size());
    N().displayed.clear();
}

void Notifications::CancelAllScheduled() {
    if (!N().pending.empty()) Log::Info("notifications cancelled: ", N().pending.size());
    N().pending.clear();
}

void Notifications::CancelAll() {
    CancelAllDisplayed();
    CancelAllScheduled();
}

int Notifications::PendingCount() { return int(N().pending.size()); }

int Notifications::DisplayedCount() { return int(N().displayed.size()); }

void Notifications::Poll() {
    double now = Time::UnscaledNow();
    // Walks in id order, so when several are due together the earliest scheduled is logged first,
    // whatever their due times.
    for (auto it = N().pending.begin(); it != N().pending.end();) {
        if (it->second.due <= now) {
            Log::Info("notification ", it->first, " shown on \"", it->second.channel, "\": ", it->second.title, " / ",
                      it->second.text);
            // Moved after the log line, which still needs the strings, and before the erase, which
            // destroys the entry.
            N().displayed[it->first] = std::move(it->second);
            it = N().pending.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng

#endif
