/*
 * Steps through its phases one Update at a time, then starts the transition to the title scene.
 * Start brings up the system root and sets the first phase, without which Update does nothing.
 */
#include "game/app/Boot.h"

#include "engine/core/Log.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltSys.h"

namespace game {

// The name has to equal the string TransitionLoad hands to SetTransition.
void Boot::Describe(eng::TypeBuilder<Boot>& t) { t.RoutineNamed("ProcTransitionLoad", &Boot::ProcTransitionLoad); }

void Boot::Start() {
    eng::Log::Info("Boot Start");
    ZeltSys::ZeltSysStart();
    m_MenuPhase = MenuPhase::Start;
}

void Boot::Update() {
    switch (m_MenuPhase) {
    case MenuPhase::Start: m_MenuPhase = MenuPhase::Update; break;
    case MenuPhase::Update: m_MenuPhase = MenuPhase::End; break;
    case MenuPhase::End:
        TransitionLoad();
        m_MenuPhase = MenuPhase::None;
        break;
    case MenuPhase::None: break;
    }
}

void Boot::TransitionLoad() {
    m_MenuPhase = MenuPhase::None;
    TransitionSys::SetZeltsysLoadNextScene("MenuTitle", 1.5f);
    TransitionSys::SetTransition(0.2f, this, "ProcTransitionLoad", true);
}

eng::Routine Boot::ProcTransitionLoad() { co_return; }

} // namespace game
