#pragma once
// The trigger before a group of mobs ("WallE"): when the runner's push check
// enters it, every mob of the group starts running at her. The stage builder
// adds it to the "Check" copy and registers the group's mobs with it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class GameEnemyCtrl;

class GameEnemyRunCtrl : public eng::Component {
    ENG_COMPONENT(GameEnemyRunCtrl)
public:
    void AddRunEnemyCtrl(GameEnemyCtrl& ctrl);
    // Starts every listed mob, in list order (mobs destroyed meanwhile are skipped).
    void SetRunEnemy();
    void SetStart() {}
    void SetProcEnd() {}
    void SetInfo() {}
    bool WantsUpdates() const override { return false; }

    std::vector<eng::Handle<GameEnemyCtrl>> m_RunEnemyList;
};

} // namespace game
