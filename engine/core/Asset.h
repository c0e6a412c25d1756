#pragma once
// Base of shared assets loaded by resource path (materials, textures, clips,
// templates, sheet assets...). Assets are shared through std::shared_ptr and
// live as long as someone holds them; the resource cache keeps every loaded
// asset for the process. Main thread only.
#include <memory>
#include <string>
#include <typeindex>

namespace eng {

class Asset {
public:
    virtual ~Asset() = default;
    // The resource path it was loaded from ("Material/Mat_M_Human_001"); empty for assets made in code.
    const std::string& GetPath() const { return m_Path; }
    void SetPath(std::string path) { m_Path = std::move(path); }

private:
    std::string m_Path;
};

// How core code (component settings in data files) reaches the resource
// system without depending on it: engine/assets installs the loader.
class AssetHooks {
public:
    using LoadFn = std::shared_ptr<Asset> (*)(std::type_index type, const std::string& path);
    static void SetLoader(LoadFn fn);
    // The shared asset of that type at path, or empty (the loader warns).
    static std::shared_ptr<Asset> Load(std::type_index type, const std::string& path);
};

} // namespace eng
