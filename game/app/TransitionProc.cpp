/*
 * Drives one screen transition at a time as a routine on the cover object. SetTransition stores
 * the request and starts ProcTransition, which covers the screen, runs the caller's routine, makes
 * any scene change left by SetZeltsysLoadNextScene, and uncovers. The request lives in member
 * fields, so m_IsTransitionEnd guards them: it is false from acceptance until the cover is off,
 * and new requests are refused meanwhile.
 */
#include "game/app/TransitionProc.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/app/ZeltSys.h"

namespace game {

// Registers the two cover routines under the names that ChangeFillProc stores.
void TransitionProc::Describe(eng::TypeBuilder<TransitionProc>& t) {
    t.RoutineNamed("ProcFadeInTs", &TransitionProc::ProcFadeInTs);
    t.RoutineNamed("ProcFadeOutTs", &TransitionProc::ProcFadeOutTs);
}

// Looks up only what is still missing, so it can be called repeatedly. SetTransition calls it too,
// because a request may come before Start.
void TransitionProc::FindParts() {
    if (!m_CoverImage) m_CoverImage = GetGameObject().GetComponent<eng::Image>();
    if (!m_Loading)
        if (eng::Transform* parent = GetTransform().GetParent())
            if (eng::Transform* l = parent->Find("Loading")) m_Loading = &l->GetGameObject();
}

void TransitionProc::Start() {
    FindParts();
    if (!m_CoverImage) eng::Log::Error("TransitionProc: \"", GetGameObject().GetPath(), "\" has no Image to cover with");
    if (!m_Loading) eng::Log::Warn("TransitionProc: no sibling \"Loading\" beside \"", GetGameObject().GetPath(), "\"");
    ChangeFillProc(FillProc_Fade);
    // A transition asked for before this first start (in the frame the layer was made) keeps its cover.
    if (m_IsTransitionEnd) GetGameObject().SetActive(false);
}

void TransitionProc::ChangeFillProc(FillProcName name) {
    m_NowFillProc = name;
    if (name == FillProc_Fade) {
        m_LoadSceneFillInProcName = "ProcFadeInTs";
        m_LoadSceneFillOutProcName = "ProcFadeOutTs";
    }
}

bool TransitionProc::SetTransition(float coverTime, eng::Component* owner, const std::string& coroutineName,
                                   bool isLoadEff) {
    if (!m_IsTransitionEnd) {
        eng::Log::Warn("TransitionProc: a transition is running; the request for \"", coroutineName,
                       "\" is refused");
        return false;
    }
    FindParts();
    if (m_LoadSceneFillInProcName.empty()) ChangeFillProc(m_NowFillProc);
    m_CoverTime = coverTime;
    m_IncludeCoroutineProc = owner;
    // Without an owner the name is dropped, so ProcTransition skips the routine step instead of
    // warning about a lost owner.
    m_UseCoroutine = owner ? coroutineName : std::string();
    m_IsLoadEffect = isLoadEff;
    m_Timer = 0;
    // The cover object is inactive between transitions and has to be active again before its
    // routine starts.
    GetGameObject().SetActive(true);
    m_IsTransitionEnd = false;
    m_IsLoadStart = false;
    StartRoutine(ProcTransition());
    return true;
}

// Only records the request. ProcTransition reads it after the caller's routine has finished, so
// that routine can still ask for a scene change itself. With no transition running, it waits for
// the next one.
void TransitionProc::SetZeltsysLoadNextScene(const std::string& nextSceneName, float waitTime) {
    m_IsZeltSysNextScene = true;
    m_ZeltSysNextSceneName = nextSceneName;
    m_ZeltSysNextSceneWaitTime = waitTime;
}

void TransitionProc::SetCoverColor(float k) {
    if (eng::Image* image = m_CoverImage.Get()) image->SetColor(eng::Color::White() * k);
}

// With a cover time of 0.5 s and 0.1 s frames, the factor goes 0.2, 0.4 and so on. The last call
// sets exactly 1, whatever the frame times add up to.
eng::Routine TransitionProc::ProcFadeInTs() {
    m_Timer = 0;
    for (;;) {
        m_Timer += eng::Time::UnscaledDeltaTime();
        // The negated test also catches NaN, and leaves before the division when there is no time
        // to fade over.
        if (!(m_CoverTime > 0) || m_Timer > m_CoverTime) break;
        SetCoverColor(m_Timer / m_CoverTime);
        co_await eng::NextFrame();
    }
    SetCoverColor(1);
}

// Mirrors ProcFadeInTs by counting down from the cover time: 0.1 s into a 0.5 s fade the factor is
// 0.4 / 0.5 = 0.8.
eng::Routine TransitionProc::ProcFadeOutTs() {
    m_Timer = m_CoverTime;
    for (;;) {
        m_Timer -= eng::Time::UnscaledDeltaTime();
        if (!(m_CoverTime > 0) || m_Timer < 0) break;
        SetCoverColor(m_Timer / m_CoverTime);
        co_await eng::NextFrame();
    }
    SetCoverColor(0);
}

eng::Routine TransitionProc::ProcTransition() {
    co_await ProcFadeInTs();
    // The name is tested as well as the owner, so if the owner vanished during the fade in, this
    // branch is still entered and the loss is logged.
    if (m_IncludeCoroutineProc || !m_UseCoroutine.empty()) {
        if (eng::GameObject* loading = m_Loading.Get()) loading->SetActive(m_IsLoadEffect);
        // With the load effect the cover comes off again to reveal the "Loading" object, and the
        // caller's routine runs behind that instead of behind the cover.
        if (m_IsLoadEffect) {
            co_await ProcFadeOutTs();
            co_await eng::NextFrame();
        }
        m_IsLoadStart = true;
        // Polled rather than awaited: the caller's routine may be cancelled
        // (its owner hidden or destroyed) and the cover must still come off.
        eng::RoutineHandle caller;
        if (eng::Component* owner = m_IncludeCoroutineProc.Get()) caller = owner->StartRoutine(m_UseCoroutine);
        else eng::Log::Warn("TransitionProc: the owner of \"", m_UseCoroutine, "\" is gone; skipping it");
        while (caller.IsRunning()) co_await eng::NextFrame();
    }
    if (m_IsZeltSysNextScene) {
        // Taken up here: a request made from now on (during the wait) is the next transition's.
        m_IsZeltSysNextScene = false;
        const float wait = m_ZeltSysNextSceneWaitTime;
        ZeltSys::SetNextSceneName(m_ZeltSysNextSceneName);
        ZeltSys::LoadNextScene();
        for (float waited = 0; waited < wait; waited += eng::Time::UnscaledDeltaTime()) co_await eng::NextFrame();
    }
    eng::GameObject* loading = m_Loading.Get();
    // If "Loading" is showing, the cover closes over it first, so it is switched off unseen before
    // the final uncovering.
    if (loading && loading->ActiveSelf()) {
        co_await ProcFadeInTs();
        co_await eng::NextFrame();
        loading->SetActive(false);
        co_await eng::NextFrame();
        co_await ProcFadeOutTs();
    } else {
        co_await ProcFadeOutTs();
    }
    // Set before the object is hidden, because hiding it cancels this routine.
    m_IsTransitionEnd = true;
    GetGameObject().SetActive(false);
}

} // namespace game
