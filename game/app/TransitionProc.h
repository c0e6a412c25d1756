#pragma once
// The transition cover of the UI layer ("TransitionCanvas/Image_Cover"): fades
// a white cover in, optionally shows the "Loading" indicator, runs a named
// routine of the caller while the screen is covered, optionally changes scene,
// and uncovers. Lives on the cover object; TransitionSys forwards to it.
// Cover times run on unscaled time. Main thread.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace eng {
class Image;
}

namespace game {

class TransitionProc : public eng::Component {
    ENG_COMPONENT(TransitionProc)
public:
    enum FillProcName { FillProc_Fade = 0 };

    FillProcName m_NowFillProc = FillProc_Fade;
    bool m_IsTransitionEnd = true;
    float m_CoverTime = 0;
    float m_Timer = 0;
    eng::Handle<eng::Image> m_CoverImage;
    eng::Handle<eng::Component> m_IncludeCoroutineProc;
    std::string m_UseCoroutine;
    bool m_IsZeltSysNextScene = false;
    std::string m_ZeltSysNextSceneName;
    float m_ZeltSysNextSceneWaitTime = 0;
    eng::Handle<eng::GameObject> m_Loading;
    bool m_IsLoadEffect = true;
    bool m_IsLoadStart = false;
    std::string m_LoadSceneFillInProcName;
    std::string m_LoadSceneFillOutProcName;

    // Starts a transition; while one runs the request is refused: false, with a warning.
    bool SetTransition(float coverTime, eng::Component* includeCoroutineProc, const std::string& coroutineName,
                       bool isLoadEff);
    void SetZeltsysLoadNextScene(const std::string& nextSceneName, float waitTime);
    void ChangeFillProc(FillProcName name);
    bool IsTransitionEnd() const { return m_IsTransitionEnd; }
    bool IsLoadStart() const { return m_IsLoadStart; }

    static void Describe(eng::TypeBuilder<TransitionProc>& t);
    void Start() override;
    bool WantsUpdates() const override { return false; }

    // The cover routines of the only wipe kind (named "ProcFadeInTs" and "ProcFadeOutTs").
    eng::Routine ProcFadeInTs();
    eng::Routine ProcFadeOutTs();

private:
    eng::Routine ProcTransition();
    void SetCoverColor(float k);
    void FindParts();
};

} // namespace game
