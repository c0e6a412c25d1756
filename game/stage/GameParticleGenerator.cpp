/*
 * Turns an effect kind into a live object. Both public creators go through Instantiate, which
 * makes sure the templates are loaded, copies the right one, names it and hangs it under the root;
 * the creator then attaches the controller with its wait time and places the object. A failure at
 * any step comes back as nullptr.
 */
#include "game/stage/GameParticleGenerator.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/stage/StageActorLink.h"

namespace game {

void GameParticleGenerator::Setup() {
    if (m_IsSetup) return;
    // Set before the loading, so a template that failed is not tried again on the next call; its
    // slot stays empty until ResetForTest.
    m_IsSetup = true;
    m_Prefabs.assign(ParticlePrefabs.size(), nullptr);
    for (std::size_t i = 0; i < ParticlePrefabs.size(); ++i) {
        m_Prefabs[i] = eng::Resources::Load<eng::Template>(ParticlePrefabs[i]);
        if (!m_Prefabs[i]) eng::Log::Error("particle effect ", i, ": template \"", ParticlePrefabs[i], "\" is missing");
    }
}

void GameParticleGenerator::SetRoot(eng::GameObject* go) { m_goRoot = go; }
eng::GameObject* GameParticleGenerator::GetRoot() { return m_goRoot.Get(); }

eng::GameObject* GameParticleGenerator::Instantiate(PtNo ptNo) {
    Setup();
    // PtNoMax is 10 and there are ten slots, 0 to 9, so PtNoMax itself is turned away here.
    if (int(ptNo) < 0 || std::size_t(ptNo) >= m_Prefabs.size()) {
        eng::Log::Error("particle effect ", int(ptNo), " is not a kind of effect");
        return nullptr;
    }
    const auto& prefab = m_Prefabs[std::size_t(ptNo)];
    if (!prefab) return nullptr;
    eng::GameObject* go = prefab->Instantiate();
    if (!go) return nullptr;
    go->SetName(GoParticleName);
    // With no root set, or one already freed, the effect simply stays without a parent.
    if (eng::GameObject* root = m_goRoot.Get()) go->GetTransform().SetParent(&root->GetTransform(), true);
    return go;
}

eng::GameObject* GameParticleGenerator::Create(PtNo ptNo, eng::Vec3 pos, std::optional<eng::Quat> rotation) {
    eng::GameObject* go = Instantiate(ptNo);
    if (!go) return nullptr;
    game::StageActorLink::AddParticleController(*go, 0.0f);
    go->GetTransform().SetPosition(pos);
    if (rotation) go->GetTransform().SetRotation(*rotation);
    return go;
}

eng::GameObject* GameParticleGenerator::Create_SetWait(PtNo ptNo, eng::Vec3 pos, float waitTime) {
    eng::GameObject* go = Instantiate(ptNo);
    if (!go) return nullptr;
    game::StageActorLink::AddParticleController(*go, waitTime);
    go->GetTransform().SetPosition(pos);
    return go;
}

void GameParticleGenerator::ResetForTest() {
    m_Prefabs.clear();
    m_IsSetup = false;
    m_goRoot.Reset();
}

} // namespace game
