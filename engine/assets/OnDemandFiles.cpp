#include "engine/assets/OnDemandFiles.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

namespace eng {
namespace {

// The platform's fetcher. The browser build waits for the download in the
// middle of the call (asyncify unwinds to the page and comes back), as its
// frame loop waits for the next animation frame.
bool PlatformFetch([[maybe_unused]] const std::string& address, [[maybe_unused]] std::string& bytes) {
#ifdef __EMSCRIPTEN__
    void* buffer = nullptr;
    int size = 0, error = 0;
    emscripten_wget_data(address.c_str(), &buffer, &size, &error);
    if (error || !buffer) return false;
    bytes.assign(static_cast<const char*>(buffer), std::size_t(size));
    std::free(buffer);
    return true;
#else
    return false;
#endif
}

struct State {
    std::mutex mutex;
    std::map<std::string, std::set<std::string>> lists;   // by root; empty: no list
    OnDemandFiles::Fetcher fetcher;
};

// Never destroyed: background reads still running at exit (their futures
// join while Resources' own state goes) may ask for a file.
State& S() {
    static State* s = new State;
    return *s;
}

std::set<std::string> ReadList(const std::string& root) {
    std::set<std::string> list;
    std::string text;
    if (!ReadWholeFile(root + "/" + OnDemandFiles::ListName, text)) return list;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() != '#') list.insert(line);
        start = end + 1;
    }
    return list;
}

} // namespace

bool OnDemandFiles::Fetch(const std::string& root, const std::string& relative) {
    Fetcher fetcher;
    {
        State& s = S();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.lists.find(root);
        if (it == s.lists.end()) it = s.lists.emplace(root, ReadList(root)).first;
        if (!it->second.count(relative)) return false;
        fetcher = s.fetcher ? s.fetcher : Fetcher(PlatformFetch);
    }
    const std::string address = AddressBase + relative;
    const std::filesystem::path file = std::filesystem::path(root) / relative;
    std::string bytes;
    if (!fetcher(address, bytes)) {
        Log::Warn("on-demand file \"", relative, "\" of ", root, " could not be fetched from ", address);
        return false;
    }
    // Written aside and renamed into place: a reader never sees half a file.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string part = file.string() + ".part";
    std::string why;
    bool stored = WriteWholeFile(part, bytes, &why);
    if (stored) {
        std::filesystem::rename(part, file, ec);
        stored = !ec;
        if (ec) why = "renaming " + part + ": " + ec.message();
    }
    if (!stored) {
        Log::Warn("on-demand file \"", relative, "\" was fetched but not stored: ", why);
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

void OnDemandFiles::SetFetcher(Fetcher fetcher) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().fetcher = std::move(fetcher);
}

void OnDemandFiles::Reset() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().lists.clear();
}

} // namespace eng
