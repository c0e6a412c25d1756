/*
 * Finds, loads and caches assets by type and relative path, all in one process-wide state. LoadAny
 * answers from the cache, then from a registered provider, then by reading a file under the roots
 * and passing its bytes to the type's loader. LoadAsyncAny sends only the file read to the
 * background; PumpAsync collects finished reads, runs the loaders and completes the requests.
 * Loaders and the cache are thus used only on the threads that call LoadAny or PumpAsync, and the
 * state has no lock.
 */
#include "engine/assets/Resources.h"

#include <filesystem>
#include <future>
#include <map>
#include <optional>

#include "engine/assets/OnDemandFiles.h"
#include "engine/core/AsyncRead.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#ifndef FITRUN_ASSET_DIR
#define FITRUN_ASSET_DIR "assets"
#endif
#ifndef FITRUN_GENERATED_ASSET_DIR
#define FITRUN_GENERATED_ASSET_DIR "generated-assets"
#endif

namespace eng {
namespace {

// The limit is set by a separate call, in either order, so an entry may exist with a limit and no
// fn; loads check fn for that reason.
struct Loader {
    std::vector<std::string> extensions;
    AssetLoaderFn fn;
    FileSizeLimit limit;
};

// A source read off the main thread; a refusal (a file past its limit or
// unreadable) is logged when the read is collected.
struct SourceRead {
    // Both fields empty means no file was found; a text in `refused` means one was there but could
    // not be used.
    std::optional<AssetSource> source;
    std::string refused;
};

struct Pending {
    std::type_index type;
    std::string path;
    std::shared_ptr<ResourceRequest> request;
    // Not valid when no read was started; PumpAsync then goes through LoadAny.
    std::future<SourceRead> read;
};

struct State {
    std::map<std::type_index, Loader> loaders;
    // The type is part of the key, so one path can be cached as two kinds of asset. The cache
    // shares ownership: an asset lives at least until its entry is replaced or cleared.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
    std::map<std::pair<std::type_index, std::string>, std::function<std::shared_ptr<Asset>()>> providers;
    std::vector<std::string> roots{FITRUN_ASSET_DIR, FITRUN_GENERATED_ASSET_DIR};
    std::vector<Pending> pending;
    bool steady = false;
};

State& S() {
    static State s;
    return s;
}

// Runs the loader on a file's bytes; the asset remembers its resource path.
std::shared_ptr<Asset> LoadFromSource(const Loader& loader, const AssetSource& src) {
    std::shared_ptr<Asset> a = loader.fn(src);
    if (a) a->SetPath(src.path);
    return a;
}

// The first file of the resource path, by extension order then root order.
// A file that is there but refused stops the search: a later root must not
// silently stand in for it.
SourceRead ReadSource(const std::vector<std::string>& roots, const std::vector<std::string>& exts,
                      const FileSizeLimit& limit, const std::string& path) {
    // Extensions .a and .b with roots R1 and R2 are tried as R1/x.a, R2/x.a, R1/x.b, R2/x.b, so an
    // earlier extension in a later root wins over a later extension in the first.
    for (const std::string& ext : exts)
        for (const std::string& root : roots) {
            std::string file = root + "/" + path + ext;
            std::error_code ec;
            // Fetch is asked only for a missing file, and true means it has just been written, so
            // the read below finds it.
            if (!std::filesystem::exists(file, ec) && !OnDemandFiles::Fetch(root, path + ext)) continue;
            std::string bytes, why;
            if (ReadWholeFile(file, bytes, limit, &why)) return {AssetSource{path, file, std::move(bytes)}, {}};
            return {std::nullopt, why};
        }
    return {};
}

void WarnUnread(const std::string& path, const SourceRead& read) {
    if (!read.refused.empty()) Log::Warn("resource \"", path, "\" not loaded: ", read.refused);
    else Log::Warn("resource \"", path, "\" not found");
}

} // namespace

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound includes path.size() so that a trailing slash is caught: for "a/" the last round
    // starts at 2 and sees an empty part, as the middle of "a//b" does.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool Resources::ReadFile(const std::string& file, std::string& out) { return ReadWholeFile(file, out); }

std::string Resources::FindFile(std::string_view path, std::string_view extension) {
    if (!IsValidPath(path)) return {};
    for (const std::string& root : S().roots) {
        std::string file = root + "/" + std::string(path) + std::string(extension);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec) || OnDemandFiles::Fetch(root, std::string(path) + std::string(extension)))
            return file;
    }
    return {};
}

std::shared_ptr<Asset> Resources::LoadAny(std::type_index type, std::string_view pathView) {
    State& s = S();
    std::string path(pathView);
    auto key = std::make_pair(type, path);
    // Looked up before the path is checked, so an asset registered under a name that is no valid
    // path is still found.
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    if (!IsValidPath(path)) {
        Log::Warn("resource path \"", path, "\" is not a relative path of names");
        return nullptr;
    }
    // Providers come before loaders, so a built asset takes precedence over a file of the same
    // path and its type needs no loader.
    if (auto pit = s.providers.find(key); pit != s.providers.end()) {
        std::shared_ptr<Asset> a = pit->second();
        if (!a) {
            Log::Warn("resource \"", path, "\" could not be built");
            return nullptr;
        }
        a->SetPath(path);
        // Only successes are stored; after a failure the next call tries again, and warns again.
        s.cache[key] = a;
        return a;
    }
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end() || !lit->second.fn) {
        Log::Warn("no loader for the type of resource \"", path, "\"");
        return nullptr;
    }
    SourceRead read = ReadSource(s.roots, lit->second.extensions, lit->second.limit, path);
    std::optional<AssetSource>& source = read.source;
    if (!source) {
        WarnUnread(path, read);
        return nullptr;
    }
    std::shared_ptr<Asset> a = LoadFromSource(lit->second, *source);
    if (!a) {
        Log::Warn("resource \"", path, "\" could not be loaded from ", source->file);
        return nullptr;
    }
    s.cache[key] = a;
    return a;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsyncAny(std::type_index type, std::string_view pathView) {
    State& s = S();
    auto req = std::make_shared<ResourceRequest>();
    std::string path(pathView);
    auto key = std::make_pair(type, path);
    auto lit = s.loaders.find(type);
    if (s.cache.count(key) || s.providers.count(key) || !IsValidPath(path) || lit == s.loaders.end() || !lit->second.fn) {
        // Cached or unloadable: complete at the next step 2 through the normal path.
        s.pending.push_back({type, path, req, {}});
        return req;
    }
    // The worker gets copies, so SetRoots or a new loader registration cannot change the lists
    // under a running read.
    std::vector<std::string> roots = s.roots;
    std::vector<std::string> exts = lit->second.extensions;
    FileSizeLimit limit = lit->second.limit;
    s.pending.push_back({type, path, req, StartRead([roots, exts, limit, path] {
                             return ReadSource(roots, exts, limit, path);
                         })});
    return req;
}

void Resources::PumpAsync() {
    State& s = S();
    if (s.pending.empty()) return;
    std::vector<Pending> still;
    std::vector<Pending> work;
    // Taken out first: a loader run below may call LoadAsyncAny, which appends to s.pending and
    // could move the elements being walked.
    work.swap(s.pending);
    for (Pending& p : work) {
        if (p.read.valid()) {
            // Steady loads block here, so the pump in which a request completes does not depend on
            // how fast the disk is.
            if (s.steady) p.read.wait();
            // A zero wait only polls; an unfinished read is kept for a later pump.
            if (p.read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                p.request->m_Read = false;
                still.push_back(std::move(p));
                continue;
            }
            SourceRead read = p.read.get();
            std::optional<AssetSource>& source = read.source;
            auto key = std::make_pair(p.type, p.path);
            // Another request or a direct load may have cached this asset while the read ran. Its
            // bytes are then dropped, so all callers share one object.
            if (auto it = s.cache.find(key); it != s.cache.end()) {
                p.request->m_Asset = it->second;
            } else if (!source) {
                WarnUnread(p.path, read);
            } else {
                // Not checked against end(): a read is started only for a type with a loader, and
                // entries are never removed from the map.
                auto lit = s.loaders.find(p.type);
                std::shared_ptr<Asset> a = LoadFromSource(lit->second, *source);
                if (a) s.cache[key] = a;
                else Log::Warn("resource \"", p.path, "\" could not be loaded from ", source->file);
                p.request->m_Asset = a;
            }
        } else {
            p.request->m_Asset = LoadAny(p.type, p.path);
        }
        // Failed loads are marked done too, so done alone does not mean there is an asset.
        p.request->m_Read = true;
        p.request->m_Done = true;
    }
    // Loads started by loaders during this pump were appended to s.pending.
    for (Pending& p : s.pending) still.push_back(std::move(p));
    // Unfinished reads keep their place ahead of requests added during the pump.
    s.pending.swap(still);
}

std::size_t Resources::PendingAsyncCount() { return S().pending.size(); }

void Resources::RegisterLoaderAny(std::type_index type, std::vector<std::string> extensions, AssetLoaderFn fn) {
    // Only the extensions and function are replaced; a size limit set earlier stays.
    Loader& l = S().loaders[type];
    l.extensions = std::move(extensions);
    l.fn = std::move(fn);
}

void Resources::SetSizeLimitAny(std::type_index type, FileSizeLimit limit) { S().loaders[type].limit = limit; }

void Resources::RegisterAny(std::type_index type, std::string_view pathView, std::shared_ptr<Asset> asset) {
    // Copy first: the view may point into the asset's own path, which SetPath replaces.
    std::string path(pathView);
    if (asset) asset->SetPath(path);
    // Replaces a cached asset of the same type and path. A null asset is stored as well, and
    // LoadAny then returns null without looking for a file.
    S().cache[std::make_pair(type, path)] = std::move(asset);
}

void Resources::RegisterProviderAny(std::type_index type, std::string_view path,
                                    std::function<std::shared_ptr<Asset>()> make) {
    // A second provider for the same key replaces the first, but an asset already cached is served
    // until the cache is cleared.
    S().providers.insert_or_assign(std::make_pair(type, std::string(path)), std::move(make));
}

// Affects later searches only: cached assets stay, and reads already started keep the roots they
// copied.
void Resources::SetRoots(std::vector<std::string> roots) { S().roots = std::move(roots); }
void Resources::AddRootFirst(std::string root) { S().roots.insert(S().roots.begin(), std::move(root)); }
const std::vector<std::string>& Resources::Roots() { return S().roots; }
// Assets still held elsewhere live on, so the next load of such a path makes a second object
// beside the old one.
void Resources::ClearCache() { S().cache.clear(); }
void Resources::SetSteadyLoads(bool steady) { S().steady = steady; }
bool Resources::SteadyLoads() { return S().steady; }

} // namespace eng
