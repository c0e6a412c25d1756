#pragma once
// The transition service: static entry points to the cover's TransitionProc
// (found when this component, on the root object "ZeltSys", starts), and the
// scene reset of a slot. The reset runs on this component, which is never
// hidden, so it completes whether or not a transition is running. Main thread.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/app/AppCommon.h"
#include "game/app/TransitionProc.h"

namespace game {

class TransitionSys : public eng::Component {
    ENG_COMPONENT(TransitionSys)
public:
    static constexpr float DefaultCoverTime = 0.5f;
    static inline const char* const DefaltCoverName = "Image_Cover";
    static inline eng::Handle<TransitionProc> m_Proc;

    // Covers the screen, runs includeCoroutineProc's routine named
    // coroutineName while covered, uncovers. False (with a warning) when a
    // transition is already running: the request is refused, not queued.
    static bool SetTransition(float coverTime = DefaultCoverTime, eng::Component* includeCoroutineProc = nullptr,
                              const std::string& coroutineName = "", bool isLoadEff = true);
    // The next transition also changes to this scene (through the history) and waits waitTime after it.
    static void SetZeltsysLoadNextScene(const std::string& nextSceneName, float waitTime = 0);
    // Unloads the scene of slot sceneNo (if loaded) and loads it into the slot again.
    static void SetSceneReset(AppCommon::LoadSceneNo sceneNo);
    static bool IsTransitionEnd();
    static bool IsLoadStart();
    static void ChangeFillProc(TransitionProc::FillProcName name);

    void Start() override;
    bool WantsUpdates() const override { return false; }

private:
    static TransitionProc* Proc();
    eng::Routine SceneReset(AppCommon::LoadSceneNo sceneNo);
    static inline eng::Handle<TransitionSys> s_Instance;
};

} // namespace game
