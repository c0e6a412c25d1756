/*
 * The renderer's callback raises m_IsRendered while drawing, and each derived Update consumes the
 * flag and lowers it for the next frame. m_IsPrevRendered keeps the last result, which the getters
 * report and the switching components compare against, so objects are switched only on a change.
 */
#include "game/camera/StageCameraRenderChecks.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

void StageCameraRenderCheck::OnWillRenderObject(const eng::Camera& camera) {
    if (camera.GetGameObject().GetName() == CameraName) m_IsRendered = true;
}

void StageCameraRenderCheck::OnEnable() {
    if (eng::Renderer* r = GetGameObject().GetComponent<eng::Renderer>()) {
        r->AddWillRenderListener(this);
        m_Renderer = r;
    }
}

void StageCameraRenderCheck::OnDisable() {
    // Uses the renderer remembered by OnEnable, so removal goes to the one that was subscribed;
    // one that no longer resolves is skipped.
    if (eng::Renderer* r = m_Renderer.Get()) r->RemoveWillRenderListener(this);
    m_Renderer.Reset();
}

void StageCameraRenderCheck::SetAll(const std::vector<eng::Handle<eng::GameObject>>& objs, bool active) {
    for (const auto& h : objs)
        if (eng::GameObject* g = h.Get()) g->SetActive(active);
}

void GameCameraIsRenderer::Update() {
    m_IsPrevRendered = m_IsRendered;
    m_IsRendered = false;
}

void StageCameraIsRenderer::SetObjs(const std::vector<eng::GameObject*>& objs) {
    m_ObjList.assign(objs.begin(), objs.end());
    m_IsUpdate = true;
}

void StageCameraIsRenderer::Update() {
    // Nothing is switched, and IsRender stays false, until SetObjs has been called.
    if (m_IsUpdate && m_IsRendered != m_IsPrevRendered) {
        SetAll(m_ObjList, m_IsRendered);
        m_IsPrevRendered = m_IsRendered;
    }
    m_IsRendered = false;
}

void CameraRendererMeshChange::SetObjs(const std::vector<eng::GameObject*>& objs) {
    m_ObjList.assign(objs.begin(), objs.end());
}

void CameraRendererMeshChange::Start() {
    // A non-empty list given through SetObjs before Start wins over the children.
    if (!m_ObjList.empty()) return;
    // The own object is left out because its renderer has to keep drawing to raise the flag.
    for (eng::MeshRenderer* r : GetGameObject().GetComponentsInChildren<eng::MeshRenderer>(true))
        if (&r->GetGameObject() != &GetGameObject()) m_ObjList.emplace_back(&r->GetGameObject());
}

void CameraRendererMeshChange::Update() {
    // The constructor sets the previous state to true, so a first Update without a draw switches
    // the objects off.
    if (m_IsRendered != m_IsPrevRendered) {
        SetAll(m_ObjList, m_IsRendered);
        m_IsPrevRendered = m_IsRendered;
    }
    m_IsRendered = false;
}

} // namespace game
