/*
 * Routes the path loads of asset settings to Resources::LoadAny, then registers the template
 * loader and the SceneLoadOnStart component type.
 */
#include "engine/assets/AssetsModule.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoadOnStart.h"
#include "engine/assets/Template.h"

namespace eng {

void InitAssets() {
    AssetHooks::SetLoader([](std::type_index type, const std::string& path) { return Resources::LoadAny(type, path); });
    Template::RegisterLoader();
    RegisterComponent<SceneLoadOnStart>();
}

} // namespace eng
