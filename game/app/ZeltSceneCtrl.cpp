/*
 * Wraps the set-up and hand-back that scenes share, and finds components by type name.
 */
#include "game/app/ZeltSceneCtrl.h"

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/app/ZeltSys.h"

namespace game {

// menuName is taken by value so the routine owns its copy.
eng::Routine ZeltSceneCtrl::PreZeltSys(std::string menuName, bool blueBg) {
    eng::Log::Info(menuName, " Start");
    ZeltSys::ZeltSysStart();
    ZeltSys::SetAppCanvasParent();
    ZeltSys::SetDebugBlueBg(blueBg);
    co_await eng::NextFrame();
}

void ZeltSceneCtrl::PostZeltSys() { ZeltSys::ResetAppCanvasParent(); }

eng::Component* ZeltSceneCtrl::FindComponentOfType(eng::GameObject& obj, const std::string& typeName) {
    const eng::ComponentType* type = eng::ComponentType::Find(typeName);
    if (!type) return nullptr;
    // Types are compared by identity, so a component of a derived type does not match.
    for (const auto& c : obj.Components())
        if (!c->IsDestroyMarked() && &c->GetType() == type) return c.get();
    return nullptr;
}

} // namespace game
