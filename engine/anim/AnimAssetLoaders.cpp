#include "engine/anim/AnimationSystem.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
// Parses a data file and reports its problems; a file that is not JSON loads nothing.
template <class T> std::shared_ptr<Asset> LoadJsonAsset(const AssetSource& src) {
    Json json;
    JsonError err;
    if (!ParseJson(src.bytes, json, &err)) {
        Log::Warn(src.file, ":", err.line, ":", err.column, ": ", err.message);
        return nullptr;
    }
    std::vector<std::string> problems;
    std::shared_ptr<T> asset = T::FromJson(json, src.file, problems);
    for (const std::string& p : problems) Log::Warn(p);
    asset->SetPath(src.path);
    return asset;
}
} // namespace

void RegisterAnimAssetLoaders() {
    Resources::RegisterLoader<AnimationClip>({".json"}, LoadJsonAsset<AnimationClip>);
    Resources::RegisterLoader<AnimatorController>({".json"}, LoadJsonAsset<AnimatorController>);
}

} // namespace eng
