/*
 * Registers this folder's component types with the engine, once per run.
 */
#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/menus/GameOperator.h"
#include "game/menus/MenuResult.h"
#include "game/menus/MenuSkin.h"
#include "game/menus/MenuTitle.h"
#include "game/menus/MenuTitleOverRay.h"
#include "game/menus/PrivacyPolicy.h"

namespace game {

void RegisterMenusComponents() {
    // Makes repeated calls harmless: the second and later ones return before registering a type
    // twice. The flag is a plain bool with no locking for concurrent first calls.
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<MenuTitle>();
    eng::RegisterComponent<TitleOperator>();
    eng::RegisterComponent<MenuResult>();
    eng::RegisterComponent<MenuSkin>();
    eng::RegisterComponent<PrivacyPolicy>();
    eng::RegisterComponent<GameOperator>();
    eng::RegisterComponent<MenuTitleOverRay>();
}

} // namespace game
