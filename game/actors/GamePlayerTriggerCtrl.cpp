/*
 * Passes push-check contacts on to the controller stored by SetInfo; the handle is resolved at
 * each contact, so one without a live controller is dropped.
 */
#include "game/actors/GamePlayerTriggerCtrl.h"

#include "game/actors/GamePlayerCtrl.h"

namespace game {

void GamePlayerTriggerCtrl::SetInfo(GamePlayerCtrl& ctrl) { m_ParentCtrl = &ctrl; }

void GamePlayerTriggerCtrl::OnTriggerEnter(eng::Collider& other) {
    if (GamePlayerCtrl* p = m_ParentCtrl.Get()) p->OnPushCheckEnter(other);
}

void GamePlayerTriggerCtrl::OnTriggerExit(eng::Collider& other) {
    if (GamePlayerCtrl* p = m_ParentCtrl.Get()) p->OnPushCheckExit(other);
}

} // namespace game
