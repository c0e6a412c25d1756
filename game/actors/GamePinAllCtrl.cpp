/*
 * Keeps pins as handles and passes the lock to those that still exist, skipping destroyed ones.
 */
#include "game/actors/GamePinAllCtrl.h"

#include "game/actors/GamePinCtrl.h"

namespace game {

void GamePinAllCtrl::AddPinCtrl(GamePinCtrl& ctrl) { m_PinCtrlList.emplace_back(&ctrl); }

void GamePinAllCtrl::SetPinLock() {
    for (const eng::Handle<GamePinCtrl>& h : m_PinCtrlList)
        if (GamePinCtrl* p = h.Get()) p->SetIsLock(true);
}

} // namespace game
