#pragma once
// The boot scene's controller: starts the system root (the scene has no
// screen canvas of its own) and, in its third frame, the transition with the
// loading indicator that changes to "MenuTitle". On a root object of "Boot".
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class Boot : public eng::Component {
    ENG_COMPONENT(Boot)
public:
    enum class MenuPhase { None = 0, Start = 1, Update = 2, End = 3 };
    MenuPhase m_MenuPhase = MenuPhase::None;

    static void Describe(eng::TypeBuilder<Boot>& t);
    void Start() override;
    void Update() override;
    void TransitionLoad();
    eng::Routine ProcTransitionLoad();
};

} // namespace game
