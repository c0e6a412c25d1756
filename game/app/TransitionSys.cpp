/*
 * Forwards static transition calls to the TransitionProc on the cover, and reloads scene slots.
 * Calls go through Proc, which repeats the lookup while nothing has been found, so they work
 * before Start has run. When there is no cover, the requested routine or scene change is still
 * carried out, just without the fade. SceneReset is independent of the cover.
 */
#include "game/app/TransitionSys.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/app/ZeltSys.h"

namespace game {
namespace {
// Gives nullptr if the UI layer, the canvas, the cover object or its component is missing; callers
// treat all four alike.
TransitionProc* FindProc() {
    if (!ZeltSys::GetGoZeltSysUI()) return nullptr;
    if (eng::GameObject* canvas = ZeltSys::GetGoTransitionCanvas())
        if (eng::Transform* t = canvas->GetTransform().Find(TransitionSys::DefaltCoverName))
            return t->GetGameObject().GetComponent<TransitionProc>();
    return nullptr;
}
} // namespace

void TransitionSys::Start() {
    s_Instance = this;
    m_Proc = FindProc();
    if (!m_Proc)
        eng::Log::Error("TransitionSys: no TransitionProc on \"TransitionCanvas/", DefaltCoverName,
                        "\"; transitions run their routine and scene change uncovered");
}

TransitionProc* TransitionSys::Proc() {
    if (!m_Proc) m_Proc = FindProc();
    return m_Proc.Get();
}

bool TransitionSys::SetTransition(float coverTime, eng::Component* owner, const std::string& coroutineName,
                                  bool isLoadEff) {
    TransitionProc* p = Proc();
    if (!p) {
        // No cover: still do what the caller asked for, so the flow goes on.
        if (owner && !coroutineName.empty()) owner->StartRoutine(coroutineName);
        // False here means that no transition runs, not that the routine was skipped: it may have
        // been started just above.
        return false;
    }
    return p->SetTransition(coverTime, owner, owner ? coroutineName : std::string(), isLoadEff);
}

void TransitionSys::SetZeltsysLoadNextScene(const std::string& nextSceneName, float waitTime) {
    if (TransitionProc* p = Proc()) {
        p->SetZeltsysLoadNextScene(nextSceneName, waitTime);
        return;
    }
    // With no cover the scene changes at once and waitTime has no effect.
    ZeltSys::SetNextSceneName(nextSceneName);
    ZeltSys::LoadNextScene();
}

// Without a cover this reads as ended, so a caller waiting for the end is not held up, while
// IsLoadStart reads false.
bool TransitionSys::IsTransitionEnd() {
    TransitionProc* p = Proc();
    return !p || p->IsTransitionEnd();
}

bool TransitionSys::IsLoadStart() {
    TransitionProc* p = Proc();
    return p && p->IsLoadStart();
}

void TransitionSys::ChangeFillProc(TransitionProc::FillProcName name) {
    if (TransitionProc* p = Proc()) p->ChangeFillProc(name);
}

void TransitionSys::SetSceneReset(AppCommon::LoadSceneNo sceneNo) {
    TransitionSys* self = s_Instance.Get();
    if (!self)   // asked for before this component's first start
        if (eng::GameObject* root = ZeltSys::GetGoZeltSys()) self = root->GetComponent<TransitionSys>();
    if (!self) {
        eng::Log::Error("TransitionSys: SetSceneReset(", AppCommon::SceneName(sceneNo), ") with no system root");
        return;
    }
    self->StartRoutine(self->SceneReset(sceneNo));
}

// Empties the slot, waits until it is empty, then loads and waits again. A slot that is already
// empty goes straight to loading.
eng::Routine TransitionSys::SceneReset(AppCommon::LoadSceneNo no) {
    AppCommon* app = ZeltSys::GetAppCommon();
    if (!app) co_return;
    if (!app->IsEndUnloadScenes(no)) app->UnloadScenes(no);
    while (app && !app->IsEndUnloadScenes(no)) {
        co_await eng::NextFrame();
        // Fetched again after each wait, since the AppCommon may disappear between frames; the
        // routine then ends quietly.
        app = ZeltSys::GetAppCommon();
    }
    if (!app) co_return;
    app->LoadScenes(no);
    // Wait until the slot is filled, or the load has failed (the slot then stays empty).
    while ((app = ZeltSys::GetAppCommon()) && app->IsEndUnloadScenes(no) && !app->IsSlotLoadFailed(no))
        co_await eng::NextFrame();
}

} // namespace game
