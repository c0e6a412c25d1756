#pragma once
// What every scene controller shares: PreZeltSys (start-up of a scene loaded
// on its own: the system root, the screen canvas handed to the UI layer, one
// frame's wait) and PostZeltSys (the canvas handed back, just before the scene
// is left). Scene controllers derive from it; not a component type of its own.
#include <string>

#include "engine/core/Component.h"
#include "engine/script/Routine.h"

namespace game {

class ZeltSceneCtrl : public eng::Component {
public:
    // Logs menuName + " Start", ZeltSysStart, SetAppCanvasParent, the blue
    // background on or off, then waits one frame.
    eng::Routine PreZeltSys(std::string menuName, bool blueBg);
    static void PostZeltSys();

    // The first component of a registered type on obj, or nullptr (types of
    // other folders that this library does not link).
    static eng::Component* FindComponentOfType(eng::GameObject& obj, const std::string& typeName);
};

} // namespace game
