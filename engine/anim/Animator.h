#pragma once
// Runs an AnimatorController on the object it sits on: keeps the parameter
// values, the current state of layer 0 with its time, and a blend from the
// previous pose, and writes the sampled local poses into the transforms the
// clips name (paths from this object). Owned by its GameObject; evaluated by
// the AnimationSystem after the frame's updates, so parameters set in Update
// take effect in the same frame. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class Renderer;

// What a state query returns; name empty when the animator has no state.
struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;   // state time / clip length; keeps growing past 1 on a held clip
    float length = 0;           // clip length in seconds
    bool loop = false;
};

class Animator : public Component {
    ENG_COMPONENT(Animator)
public:
    static void Describe(TypeBuilder<Animator>& t) { t.Setting("m_Controller", &Animator::m_Controller); }

    // Replaces the controller: parameters take its defaults and the default state restarts.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& GetController() const { return m_Controller; }

    // Parameters by name. An unknown name or a parameter of the other type
    // warns once per name and is ignored (Get returns false or 0).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // By index (AnimatorController::FindParameter) for callers that cache it.
    void SetBool(int parameter, bool value);
    void SetFloat(int parameter, float value);

    // Layer 0 only: other layers warn and read as empty. A transition makes
    // its destination current at once (its time starting at 0); the blend from
    // the previous pose runs on while IsInTransition is true.
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Jumps to a state (no blend) at a normalised time; unknown names warn.
    void Play(std::string_view state, float normalizedTime = 0);

    // Advances by dt seconds, fires at most one transition and writes the pose.
    // The pose is left as it was while nothing would see it: every renderer
    // under this object went undrawn in the last frame, nothing under it is
    // watched (physics) and m_AlwaysAnimate is off. Its state, times and
    // transitions advance all the same. The AnimationSystem calls it; tests
    // may call it directly.
    void Evaluate(float dt);
    // Poses are written every frame, seen or not.
    bool m_AlwaysAnimate = false;
    // Finds the animated transforms again (after the hierarchy under this object changed).
    void Rebind() { m_Bound = false; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

private:
    struct Target {
        Handle<GameObject> object;
        Vec3 defaultPosition, position, snapPosition;
        Quat defaultRotation, rotation, snapRotation;
        Vec3 defaultScale{1, 1, 1}, scale{1, 1, 1}, snapScale{1, 1, 1};
    };
    struct Binding {
        int curve;
        int target;
    };
    void ResetParameters();
    void Bind();
    void EnterState(int state, float normalizedTime, float blend);
    bool PoseWanted() const;
    void WritePose();
    bool ConditionsHold(const AnimTransition& t) const;
    int ParameterIndex(std::string_view name, AnimParamType type) const;
    float StateSpeed(const AnimState& s) const;
    float StateLength(int state) const;

    std::shared_ptr<AnimatorController> m_Controller;

    std::vector<float> m_Values;   // parameter values (bools as 0 or 1)
    bool m_Started = false;        // the default state has been entered
    int m_State = -1;
    float m_Time = 0;              // seconds of clip time in the current state
    float m_BlendTime = 0;         // seconds into the blend from the snapshot
    float m_BlendDuration = 0;     // 0: no blend
    bool m_Bound = false;
    bool m_PoseCurrent = false;    // the last Evaluate wrote the pose
    bool m_EverPosed = false;
    bool m_SnapStale = false;      // the blend's snapshot is of a pose not written
    std::vector<Handle<Renderer>> m_Renderers;   // under this object, found when binding
    std::vector<Target> m_Targets;
    std::vector<Transform::Pose> m_Poses;   // scratch of Evaluate
    std::vector<std::vector<Binding>> m_StateBindings;   // per state: its clip's curves to targets
    mutable std::vector<std::string> m_WarnedNames;
};

} // namespace eng
