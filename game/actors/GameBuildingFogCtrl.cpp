/*
 * Turns the horizontal distance between a building and the player into the alpha of the building's
 * material. Update does this in each frame that has a player: ChangeMaterialColor measures the
 * distance, AlphaAt maps it and the result goes into the cached colour. The material is fetched on
 * first need, so the render queue may be set before Start has run.
 */
#include "game/actors/GameBuildingFogCtrl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/actors/ActorStageLink.h"

namespace game {

void GameBuildingFogCtrl::Describe(eng::TypeBuilder<GameBuildingFogCtrl>& t) {
    t.Setting("m_RendererQueue", &GameBuildingFogCtrl::m_RendererQueue);
}

// Without a renderer it warns and returns false, and the next call looks again, so a mesh added
// later is still found.
bool GameBuildingFogCtrl::TakeMaterial() {
    if (m_MyMaterial) return true;
    eng::Renderer* r = GetGameObject().GetComponentInChildren<eng::Renderer>(true);
    if (!r) {
        eng::Log::Warn("GameBuildingFogCtrl on \"", GetGameObject().GetPath(), "\": no mesh in its children to fade");
        return false;
    }
    r->GetMaterial();   // the renderer's own copy, so buildings fade one by one
    m_MyMaterial = r->GetSharedMaterial();
    m_MyMaterialColor = m_MyMaterial->GetColor();
    return true;
}

void GameBuildingFogCtrl::Start() { TakeMaterial(); }

void GameBuildingFogCtrl::Update() {
    if (ActorStageLink::Get().GetPlayer()) ChangeMaterialColor();
}

// At 950 units f is 650 / 1300 = 0.5 and so is the alpha; at 2250 f is 1.5 and the alpha -0.5.
float GameBuildingFogCtrl::AlphaAt(float d) {
    const float f = d < OpaqueDist ? 0.0f : (d - OpaqueDist) / CheckDist;
    return std::min(1 - f, 1.0f);
}

void GameBuildingFogCtrl::ChangeMaterialColor() {
    eng::GameObject* player = ActorStageLink::Get().GetPlayer();
    if (!player || !TakeMaterial()) return;
    m_TempMyPos = GetTransform().GetPosition();
    m_TempMyPos.y = 0;
    m_TempPlayerPos = player->GetTransform().GetPosition();
    m_TempPlayerPos.y = 0;
    m_MyMaterialColor.a = AlphaAt((m_TempMyPos - m_TempPlayerPos).Length());
    m_MyMaterial->SetColor(m_MyMaterialColor);
}

void GameBuildingFogCtrl::SetRendererQueue(int num) {
    // Stored before the material is looked up, so AddRendereQueue counts on from the right number
    // even when there is no mesh yet.
    m_RendererQueue = num;
    if (!TakeMaterial()) return;
    m_MyMaterialColor = m_MyMaterial->GetColor();
    m_MyMaterial->SetRenderQueue(num);
}

void GameBuildingFogCtrl::AddRendereQueue(int num) { SetRendererQueue(m_RendererQueue + num); }

} // namespace game
