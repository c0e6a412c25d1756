/*
 * Runs a food through two states, shown and eaten, kept in one flag. SetInfo has to find the model
 * first; Update then spins it while shown, SetProcEnd hides it, and from there Update only watches
 * the runner's z for the moment to show it again.
 */
#include "game/actors/GameFoodCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/ActorStageLink.h"

namespace game {

void GameFoodCtrl::Describe(eng::TypeBuilder<GameFoodCtrl>& t) {
    t.Setting("m_AddFitPoint", &GameFoodCtrl::m_AddFitPoint).Setting("m_Model", &GameFoodCtrl::m_Model);
}

void GameFoodCtrl::SetInfo(int addP) {
    m_AddFitPoint = addP;
    eng::GameObject* model = nullptr;
    for (const auto& child : GetGameObject().Children())
        if (child->GetName() == "model") {
            model = child.get();
            break;
        }
    if (!model) eng::Log::Warn("GameFoodCtrl on \"", GetGameObject().GetPath(), "\": no child \"model\"; it will not spin");
    m_Model = model;
}

void GameFoodCtrl::SetProcEnd() {
    if (m_IsEaten) return;
    m_IsEaten = true;
    if (eng::GameObject* model = m_Model.Get()) model->SetActive(false);
    if (eng::GameObject* fx = ActorStageLink::Get().CreateParticle(ParticleKind::Glitter, GetTransform().GetPosition())) {
        eng::Transform& t = fx->GetTransform();
        t.SetLocalPosition(t.GetLocalPosition() + eng::Vec3{0, 0.2f, 0});
        t.SetLocalScale(t.GetLocalScale() * 0.9f);
    }
}

void GameFoodCtrl::Update() {
    eng::GameObject* model = m_Model.Get();
    if (!m_IsEaten) {
        if (model) model->GetTransform().Rotate({0, AddRot * OneRotTime * eng::Time::DeltaTime(), 0});
        return;
    }
    eng::GameObject* player = ActorStageLink::Get().GetPlayer();
    // With no runner there is no distance to judge, so eaten food stays hidden.
    if (!player) return;
    const float pz = player->GetTransform().GetPosition().z, fz = GetTransform().GetPosition().z;
    // For food at z 300 the window runs from z 100 up to, but not including, 290. The 10 unit gap
    // keeps food just eaten from popping back while she is still beside it.
    if (pz >= fz - ShowAgainFar && pz < fz - ShowAgainNear) {
        m_IsEaten = false;
        if (model) model->SetActive(true);
    }
}

} // namespace game
