#include "engine/assets/Resources.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>

#include "engine/core/Log.h"

#ifndef FITRUN_ASSET_DIR
#define FITRUN_ASSET_DIR "assets"
#endif
#ifndef FITRUN_GENERATED_ASSET_DIR
#define FITRUN_GENERATED_ASSET_DIR "generated-assets"
#endif

namespace eng {
namespace {

struct Loader {
    std::vector<std::string> extensions;
    AssetLoaderFn fn;
};

struct Pending {
    std::type_index type;
    std::string path;
    std::shared_ptr<ResourceRequest> request;
    std::future<std::vector<AssetSource>> read;   // candidate files, in extension order
};

struct State {
    std::map<std::type_index, Loader> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
    std::vector<std::string> roots{FITRUN_ASSET_DIR, FITRUN_GENERATED_ASSET_DIR};
    std::vector<Pending> pending;
};

State& S() {
    static State s;
    return s;
}

std::shared_ptr<Asset> LoadFromSources(const Loader& loader, const std::vector<AssetSource>& sources) {
    for (const AssetSource& src : sources) {
        std::shared_ptr<Asset> a = loader.fn(src);
        if (a) {
            a->SetPath(src.path);
            return a;
        }
        return nullptr;   // the loader has reported the fault in that file
    }
    return nullptr;
}

std::vector<AssetSource> ReadCandidates(const std::vector<std::string>& roots, const std::vector<std::string>& exts,
                                        const std::string& path) {
    std::vector<AssetSource> out;
    for (const std::string& ext : exts)
        for (const std::string& root : roots) {
            std::string file = root + "/" + path + ext;
            std::string bytes;
            if (Resources::ReadFile(file, bytes)) {
                out.push_back({path, file, std::move(bytes)});
                return out;
            }
        }
    return out;
}

} // namespace

bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool Resources::ReadFile(const std::string& file, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string Resources::FindFile(std::string_view path, std::string_view extension) {
    if (!IsValidPath(path)) return {};
    for (const std::string& root : S().roots) {
        std::string file = root + "/" + std::string(path) + std::string(extension);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::shared_ptr<Asset> Resources::LoadAny(std::type_index type, std::string_view pathView) {
    State& s = S();
    std::string path(pathView);
    auto key = std::make_pair(type, path);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    if (!IsValidPath(path)) {
        Log::Warn("resource path \"", path, "\" is not a relative path of names");
        return nullptr;
    }
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) {
        Log::Warn("no loader for the type of resource \"", path, "\"");
        return nullptr;
    }
    std::vector<AssetSource> sources = ReadCandidates(s.roots, lit->second.extensions, path);
    if (sources.empty()) {
        Log::Warn("resource \"", path, "\" not found");
        return nullptr;
    }
    std::shared_ptr<Asset> a = LoadFromSources(lit->second, sources);
    if (!a) {
        Log::Warn("resource \"", path, "\" could not be loaded from ", sources.front().file);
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
    if (s.cache.count(key) || !IsValidPath(path) || lit == s.loaders.end()) {
        // Cached or unloadable: complete at the next step 2 through the normal path.
        s.pending.push_back({type, path, req, {}});
        return req;
    }
    std::vector<std::string> roots = s.roots;
    std::vector<std::string> exts = lit->second.extensions;
    s.pending.push_back({type, path, req, std::async(std::launch::async, [roots, exts, path] {
                             return ReadCandidates(roots, exts, path);
                         })});
    return req;
}

void Resources::PumpAsync() {
    State& s = S();
    if (s.pending.empty()) return;
    std::vector<Pending> still;
    std::vector<Pending> work;
    work.swap(s.pending);
    for (Pending& p : work) {
        if (p.read.valid()) {
            if (p.read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                p.request->m_Read = false;
                still.push_back(std::move(p));
                continue;
            }
            std::vector<AssetSource> sources = p.read.get();
            auto key = std::make_pair(p.type, p.path);
            if (auto it = s.cache.find(key); it != s.cache.end()) {
                p.request->m_Asset = it->second;
            } else if (sources.empty()) {
                Log::Warn("resource \"", p.path, "\" not found");
            } else {
                auto lit = s.loaders.find(p.type);
                std::shared_ptr<Asset> a = LoadFromSources(lit->second, sources);
                if (a) s.cache[key] = a;
                else Log::Warn("resource \"", p.path, "\" could not be loaded from ", sources.front().file);
                p.request->m_Asset = a;
            }
        } else {
            p.request->m_Asset = LoadAny(p.type, p.path);
        }
        p.request->m_Read = true;
        p.request->m_Done = true;
    }
    // Loads started by loaders during this pump were appended to s.pending.
    for (Pending& p : s.pending) still.push_back(std::move(p));
    s.pending.swap(still);
}

std::size_t Resources::PendingAsyncCount() { return S().pending.size(); }

void Resources::RegisterLoaderAny(std::type_index type, std::vector<std::string> extensions, AssetLoaderFn fn) {
    S().loaders.insert_or_assign(type, Loader{std::move(extensions), std::move(fn)});
}

void Resources::RegisterAny(std::type_index type, std::string_view pathView, std::shared_ptr<Asset> asset) {
    // Copy first: the view may point into the asset's own path, which SetPath replaces.
    std::string path(pathView);
    if (asset) asset->SetPath(path);
    S().cache[std::make_pair(type, path)] = std::move(asset);
}

void Resources::SetRoots(std::vector<std::string> roots) { S().roots = std::move(roots); }
const std::vector<std::string>& Resources::Roots() { return S().roots; }
void Resources::ClearCache() { S().cache.clear(); }

} // namespace eng
