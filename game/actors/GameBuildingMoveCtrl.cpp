/*
 * Moves a building on by one row length when the player has left it behind, and keeps its draw
 * order in step. Update makes the test and CheckMove the jump, while the render queue itself is
 * kept by the fade component, reached through a handle that may be empty. SetInfo must run first:
 * it records the start position that SetStPos returns to, and switches updating on.
 */
#include "game/actors/GameBuildingMoveCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameBuildingFogCtrl.h"

namespace game {

void GameBuildingMoveCtrl::Describe(eng::TypeBuilder<GameBuildingMoveCtrl>& t) {
    t.Setting("m_IsUpdate", &GameBuildingMoveCtrl::m_IsUpdate)
        .Setting("m_BuildingCnt", &GameBuildingMoveCtrl::m_BuildingCnt)
        .Setting("m_RendererQueue", &GameBuildingMoveCtrl::m_RendererQueue);
}

GameBuildingMoveCtrl& GameBuildingMoveCtrl::SetUpBuilding(eng::GameObject& building, int count, int index) {
    GameBuildingFogCtrl* fog = building.GetComponent<GameBuildingFogCtrl>();
    if (!fog) fog = &building.AddComponent<GameBuildingFogCtrl>();
    fog->SetRendererQueue(3000 + index);
    if (GameBuildingMoveCtrl* move = building.GetComponent<GameBuildingMoveCtrl>()) {
        // Set up by an earlier stage: keep its start position (it may have leapfrogged since) and go back to it.
        move->m_BuildingCnt = count;
        move->m_FogCtrl = fog;
        // SetInfo is not called on this path: it would record the present, perhaps already moved,
        // position as the start.
        move->SetStPos(index);
        return *move;
    }
    auto& move = building.AddComponent<GameBuildingMoveCtrl>();
    move.SetInfo(count, fog);
    return move;
}

void GameBuildingMoveCtrl::SetInfo(int num, GameBuildingFogCtrl* ctrl) {
    m_IsUpdate = true;
    m_BuildingCnt = num;
    m_FogCtrl = ctrl;
    m_StPos = GetTransform().GetPosition();
}

void GameBuildingMoveCtrl::Update() {
    if (!m_IsUpdate) return;
    ActorStageLink& link = ActorStageLink::Get();
    eng::GameObject* player = link.GetPlayer();
    if (!player || !link.IsGame()) return;
    // The comparison is strict: a building at z 100 stays while the player is at 600 and jumps
    // once she is beyond it. One call moves it by a single row, so a building further behind
    // catches up over several frames.
    if (GetTransform().GetPosition().z + PassedDist < player->GetTransform().GetPosition().z) CheckMove();
}

void GameBuildingMoveCtrl::CheckMove() {
    eng::Transform& t = GetTransform();
    eng::Vec3 p = t.GetLocalPosition();
    // A row of 10 moves each building by 10 * 0.5 * 120 = 600 units.
    p.z += float(m_BuildingCnt) * 0.5f * BuildingPitch;
    t.SetLocalPosition(p);
    // In a row of 10, the building with queue 3002 goes to 3012, past the last one's 3009, which
    // matches its new place at the far end.
    if (GameBuildingFogCtrl* fog = m_FogCtrl.Get()) fog->AddRendereQueue(m_BuildingCnt);
}

void GameBuildingMoveCtrl::SetStPos(int no) {
    GetTransform().SetPosition(m_StPos);
    if (GameBuildingFogCtrl* fog = m_FogCtrl.Get()) fog->SetRendererQueue(no + 3000);
    m_IsUpdate = true;
}

void GameBuildingMoveCtrl::SetRendererQueue(int num) {
    m_RendererQueue = num;
    if (GameBuildingFogCtrl* fog = m_FogCtrl.Get()) fog->SetRendererQueue(num);
}

} // namespace game
