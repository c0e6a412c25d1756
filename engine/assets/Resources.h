#pragma once
// Shared assets by resource path ("Prefab/Human/Human_Woman_Pre_003",
// "_GameData/StageData"): relative, forward slashes, no extension. Each asset
// type registers a loader with the file extensions it reads; the first
// search root holding a matching file wins (the source assets/ folder, then
// the build's generated-assets/; a file a root lists as on demand is fetched
// when first asked, OnDemandFiles). Loaded assets are cached for the process.
// A path that loads nothing returns empty with one warning. Main thread,
// except the file reads of background loads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/FileUtil.h"

namespace eng {

// What a loader gets: the resource path, the file it came from and its bytes.
struct AssetSource {
    std::string path;       // resource path
    std::string file;       // file on disk (for messages)
    std::string bytes;
};

using AssetLoaderFn = std::function<std::shared_ptr<Asset>(const AssetSource&)>;

// A background load, polled each frame (IsDone, Progress) or awaited with
// WaitUntil. Filled in at the scene-operations step of a later frame.
class ResourceRequest {
public:
    bool IsDone() const { return m_Done; }
    float Progress() const { return m_Done ? 1.0f : (m_Read ? 0.5f : 0.0f); }
    const std::shared_ptr<Asset>& GetAsset() const { return m_Asset; }
    template <class T> std::shared_ptr<T> Get() const { return std::dynamic_pointer_cast<T>(m_Asset); }

private:
    friend class Resources;
    bool m_Done = false;
    bool m_Read = false;
    std::shared_ptr<Asset> m_Asset;
};

class Resources {
public:
    template <class T> static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAny(typeid(T), path));
    }
    static std::shared_ptr<Asset> LoadAny(std::type_index type, std::string_view path);
    // Starts a background load; the request completes at a later frame's step 2.
    template <class T> static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return LoadAsyncAny(typeid(T), path);
    }
    static std::shared_ptr<ResourceRequest> LoadAsyncAny(std::type_index type, std::string_view path);

    // Loader for T from files with these extensions (".json", ".png"), tried in order.
    template <class T> static void RegisterLoader(std::vector<std::string> extensions, AssetLoaderFn fn) {
        RegisterLoaderAny(typeid(T), std::move(extensions), std::move(fn));
    }
    static void RegisterLoaderAny(std::type_index type, std::vector<std::string> extensions, AssetLoaderFn fn);
    // Files of T larger than this are refused unread, with a warning naming the limit.
    template <class T> static void SetSizeLimit(FileSizeLimit limit) { SetSizeLimitAny(typeid(T), limit); }
    static void SetSizeLimitAny(std::type_index type, FileSizeLimit limit);
    // Makes an asset built in code loadable by path (procedural meshes, materials).
    template <class T> static void Register(std::string_view path, std::shared_ptr<T> asset) {
        RegisterAny(typeid(T), path, std::move(asset));
    }
    static void RegisterAny(std::type_index type, std::string_view path, std::shared_ptr<Asset> asset);
    // Makes an asset built in code loadable by path, built on its first load
    // (so start-up pays nothing for assets a run never uses). Providers stay
    // across ClearCache; the built asset is cached like a loaded one.
    template <class T> static void RegisterProvider(std::string_view path, std::function<std::shared_ptr<T>()> make) {
        RegisterProviderAny(typeid(T), path, [make = std::move(make)]() -> std::shared_ptr<Asset> { return make(); });
    }
    static void RegisterProviderAny(std::type_index type, std::string_view path,
                                    std::function<std::shared_ptr<Asset>()> make);

    // Search roots, first match wins. Defaults: the source assets/ and the build's generated-assets/.
    static void SetRoots(std::vector<std::string> roots);
    // Puts a folder ahead of the current roots (content being tried out without a rebuild).
    static void AddRootFirst(std::string root);
    static const std::vector<std::string>& Roots();
    // The file a resource path with this extension maps to, or empty if none exists.
    static std::string FindFile(std::string_view path, std::string_view extension);
    // Reads a whole file; false when it cannot be read.
    static bool ReadFile(const std::string& file, std::string& out);
    // True for a relative path of forward-slash names without "." or ".." parts.
    static bool IsValidPath(std::string_view path);

    // Drops the cache (tests). Assets still held elsewhere stay alive.
    static void ClearCache();
    // Completes background loads whose files have been read (called at step 2).
    static void PumpAsync();
    // Steady loads: a background read (of a resource or a scene file) that has
    // not finished when its step comes is waited for there, so loads end at the
    // same frame on every run (headless runs, replays). Off: they end when the
    // worker is done.
    static void SetSteadyLoads(bool steady);
    static bool SteadyLoads();
    static std::size_t PendingAsyncCount();
};

} // namespace eng
