/*
 * Registers the debug scenes' component types with the engine, along with the device and UI sets
 * those scenes use.
 */
#include "engine/core/ComponentType.h"
#include "game/app/GameComponents.h"
#include "game/debug/CmnDebugDrawGizmoBoxCollider.h"
#include "game/debug/CmnTestEndlessRot.h"
#include "game/debug/CmnTestTransformFreeze.h"
#include "game/debug/DbgMainMenu.h"
#include "game/debug/TestSaveLoad.h"

namespace game {

void RegisterDebugComponents() {
    // Kept across calls, so a repeated call returns before registering a type twice. It is a plain
    // flag without locking.
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterComponent<DbgMainMenu>();
    eng::RegisterComponent<TestSaveLoad>();
    eng::RegisterComponent<CmnDebugDrawGizmoBoxCollider>();
    eng::RegisterComponent<CmnTestEndlessRot>();
    eng::RegisterComponent<CmnTestTransformFreeze>();
    // The debug scenes carry the screenshot tool and the text effects.
    RegisterDeviceComponents();
    RegisterUiComponents();
}

} // namespace game
