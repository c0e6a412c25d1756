/*
 * Keeps handles to a group of mobs and sets them all running on one call.
 */
#include "game/actors/GameEnemyRunCtrl.h"

#include "game/actors/GameEnemyCtrl.h"

namespace game {

void GameEnemyRunCtrl::AddRunEnemyCtrl(GameEnemyCtrl& ctrl) { m_RunEnemyList.emplace_back(&ctrl); }

void GameEnemyRunCtrl::SetRunEnemy() {
    // Loops over a copy, so a change to the list during SetStart cannot upset the iteration.
    for (const eng::Handle<GameEnemyCtrl>& h : std::vector<eng::Handle<GameEnemyCtrl>>(m_RunEnemyList))
        if (GameEnemyCtrl* e = h.Get()) e->SetStart();
}

} // namespace game
