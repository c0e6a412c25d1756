#pragma once
// Loads another scene additively when it starts, so a scene file can bring
// a shared layer (a HUD, a debug overlay) along with it. The scene manager
// carries the load out over the next frames.
#include <string>

#include "engine/core/Component.h"

namespace eng {

class SceneLoadOnStart : public Component {
    ENG_COMPONENT(SceneLoadOnStart)
public:
    std::string m_Scene;

    static void Describe(TypeBuilder<SceneLoadOnStart>& t) { t.Setting("m_Scene", &SceneLoadOnStart::m_Scene); }
    void Start() override;
    bool WantsUpdates() const override { return false; }
};

} // namespace eng
