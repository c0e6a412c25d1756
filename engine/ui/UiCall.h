#pragma once
// A call bound in a data file: a handler named by a message on the
// components of a target object, with an optional fixed argument. Buttons
// and sliders keep lists of them:
//   "m_OnClick": [{"target": "AppCanvas", "method": "OnClick_Button_Option"}]
//   "m_OnValueChanged": [{"target": "Hud", "method": "OnVolume"}]   (the value is passed)
// The target is a path from the file's root and is remapped on cloning.
// Invoked on the main thread from pointer events.
#include <string>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/SettingTraits.h"

namespace eng {

struct UiCall {
    Handle<GameObject> target;
    std::string method;
    MessageArg arg;   // monostate: none (a slider then passes its value)

    // Sends the message; a missing target or handler is logged, never fatal.
    void Invoke(const MessageArg& valueIfNoArg = {}) const;
};

// Invokes each call in order.
void InvokeAll(const std::vector<UiCall>& calls, const MessageArg& valueIfNoArg = {});

class Scene;
// Checks the calls of every button and slider in a loaded scene (inactive
// objects included), so that a bad binding is told when the scene loads, not
// at the first tap: a call whose target is missing, or whose target carries no
// component answering its method, is a warning naming the scene, the object
// and the method. Returns the number of such calls.
int CheckUiCalls(const Scene& scene);

template <> struct SettingTraits<UiCall> {
    static constexpr bool IsReference = true;
    static const char* TypeName() { return "call"; }
    static void Read(UiCall& v, const Json& j, SettingReadContext& ctx);
    static Json Write(const UiCall& v);
    static void Remap(UiCall& v, const RemapTable& map) { SettingTraits<Handle<GameObject>>::Remap(v.target, map); }
};

} // namespace eng
