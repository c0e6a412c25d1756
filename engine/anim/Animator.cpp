/*
 * Steps a state machine over shared clip data and writes the resulting local poses into
 * transforms. Evaluate drives a frame: it binds if needed, advances the state time, may enter
 * another state through EnterState, then lets PoseWanted decide whether WritePose runs. Bind turns
 * curve paths into indices into m_Targets, whose entries hold the default, current and snapshot
 * poses that WritePose resets, samples and blends. Clearing m_Bound or m_Started makes the next
 * Evaluate bind again or re-enter the default state.
 */
#include "engine/anim/Animator.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

// A looping state reaches its exit time once per cycle; a held one stays past it.
bool ExitTimeReached(float prevN, float nowN, float exitTime, bool loop) {
    // Needed for exit times past 1: with 2.5, a step from 1.4 to 1.6 already passes a whole number
    // below (floor -1 against -2) and would fire a cycle early.
    if (nowN < exitTime) return false;
    if (!loop) return true;
    // True when nowN - exitTime passed a whole number in this step. With exit time 0.75, going
    // from 1.7 to 1.8 gives 1 against 0 and fires; from 1.8 to 1.9 both are 1.
    return std::floor(nowN - exitTime) > std::floor(prevN - exitTime);
}

} // namespace

// Transforms are not touched here; the next Evaluate binds and enters the default state. Parameter
// indices a caller cached belong to the old controller and must be looked up again.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    m_Controller = std::move(controller);
    ResetParameters();
    m_Started = false;
    m_Bound = false;
}

void Animator::ResetParameters() {
    m_Values.clear();
    if (!m_Controller) return;
    // One value per parameter in the controller's order, so one index serves both lists. The size
    // checks elsewhere rely on this to tell whether the values have been filled.
    for (const AnimParameter& p : m_Controller->m_Parameters)
        m_Values.push_back(p.type == AnimParamType::Float ? p.defaultFloat : (p.defaultBool ? 1.0f : 0.0f));
}

void Animator::Awake() {
    // Values set before Awake survive, because the setters fill the list themselves.
    if (m_Values.empty()) ResetParameters();
}

void Animator::OnEnable() { AnimationSystem::Register(*this); }
void Animator::OnDisable() { AnimationSystem::Unregister(*this); }

int Animator::ParameterIndex(std::string_view name, AnimParamType type) const {
    int i = m_Controller ? m_Controller->FindParameter(name) : -1;
    // An index of 0 or more implies a controller, so the dereference needs no check of its own.
    if (i >= 0 && m_Controller->m_Parameters[std::size_t(i)].type == type) return i;
    if (std::find(m_WarnedNames.begin(), m_WarnedNames.end(), name) == m_WarnedNames.end()) {
        m_WarnedNames.emplace_back(name);
        const char* want = type == AnimParamType::Bool ? "bool" : "float";
        Log::Warn("Animator on \"", GetGameObject().GetPath(), "\": no ", want, " parameter \"", name, "\"",
                  m_Controller ? " in controller \"" + m_Controller->GetPath() + "\"" : std::string(" (no controller)"));
    }
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) { SetBool(ParameterIndex(name, AnimParamType::Bool), value); }
void Animator::SetFloat(std::string_view name, float value) { SetFloat(ParameterIndex(name, AnimParamType::Float), value); }

void Animator::SetBool(int parameter, bool value) {
    // A controller may be there with no values filled yet. Defaults go in first, otherwise the
    // same size check in Evaluate would later overwrite the value set here.
    if (m_Values.size() != (m_Controller ? m_Controller->m_Parameters.size() : 0)) ResetParameters();
    // The -1 of a failed name lookup ends here without effect; ParameterIndex has done the
    // warning.
    if (parameter >= 0 && std::size_t(parameter) < m_Values.size()) m_Values[std::size_t(parameter)] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(int parameter, float value) {
    if (m_Values.size() != (m_Controller ? m_Controller->m_Parameters.size() : 0)) ResetParameters();
    if (parameter >= 0 && std::size_t(parameter) < m_Values.size()) m_Values[std::size_t(parameter)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, AnimParamType::Bool);
    if (i < 0) return false;
    // A const getter cannot fill the list, so before the values exist it answers with the
    // controller's default.
    if (std::size_t(i) < m_Values.size()) return m_Values[std::size_t(i)] != 0.0f;
    return m_Controller->m_Parameters[std::size_t(i)].defaultBool;
}

float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(name, AnimParamType::Float);
    if (i < 0) return 0.0f;
    if (std::size_t(i) < m_Values.size()) return m_Values[std::size_t(i)];
    return m_Controller->m_Parameters[std::size_t(i)].defaultFloat;
}

float Animator::StateSpeed(const AnimState& s) const {
    float speed = s.speed;
    if (s.speedParameter >= 0 && std::size_t(s.speedParameter) < m_Values.size()) speed *= m_Values[std::size_t(s.speedParameter)];
    return speed;
}

float Animator::StateLength(int state) const {
    const AnimState& s = m_Controller->m_States[std::size_t(state)];
    // A state without a clip counts as one second long, which keeps the divisions by length finite
    // and makes its normalised time equal to seconds.
    return s.clip && s.clip->m_Length > 0 ? s.clip->m_Length : 1.0f;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0) {
        Log::Warn("Animator on \"", GetGameObject().GetPath(), "\": only layer 0 exists, asked for layer ", layer);
        return info;
    }
    if (!m_Controller || m_Controller->m_States.empty()) return info;
    // Until m_Started is set, m_State is -1 or an index into the previous controller, so the state
    // about to be entered is reported instead, at time 0.
    int state = m_Started ? m_State : m_Controller->m_DefaultState;
    const AnimState& s = m_Controller->m_States[std::size_t(state)];
    info.name = s.name;
    info.length = StateLength(state);
    info.normalizedTime = m_Started ? m_Time / info.length : 0.0f;
    info.loop = s.loop;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer == 0 && m_BlendDuration > 0 && m_BlendTime < m_BlendDuration;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    int i = m_Controller ? m_Controller->FindState(state) : -1;
    if (i < 0) {
        Log::Warn("Animator on \"", GetGameObject().GetPath(), "\": no state \"", state, "\" to play");
        return;
    }
    if (!m_Bound) Bind();
    EnterState(i, normalizedTime, 0);
    // Keeps Evaluate from entering the default state over this one. The next Evaluate advances
    // before it samples: Play at 0.5 of a 2 s clip sets 1.0 s, and a step of 0.1 at speed 1 then
    // samples 1.1 s.
    m_Started = true;
}

// With no conditions the result is true, so such a transition depends on its exit time alone, or
// fires at once without one.
bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (const AnimCondition& c : t.conditions) {
        // An index of -1 becomes a huge unsigned number, fails the range check and reads as false.
        bool v = std::size_t(c.parameter) < m_Values.size() && m_Values[std::size_t(c.parameter)] != 0.0f;
        if (v != c.value) return false;
    }
    return true;
}

// Each distinct path is looked up once and remembered in byPath, with -1 for a missing one, so a
// path used by many curves gives one warning per bind. Position and rotation curves of the same
// path share one target, which is what lets WritePose blend per transform.
void Animator::Bind() {
    m_Bound = true;
    m_Renderers.clear();
    for (Renderer* r : GetGameObject().GetComponentsInChildren<Renderer>(true)) m_Renderers.emplace_back(r);
    m_Targets.clear();
    m_StateBindings.assign(m_Controller ? m_Controller->m_States.size() : 0, {});
    if (!m_Controller) return;
    std::unordered_map<std::string, int> byPath;
    Transform& self = GetTransform();
    for (std::size_t s = 0; s < m_Controller->m_States.size(); ++s) {
        const auto& clip = m_Controller->m_States[s].clip;
        if (!clip) continue;
        for (std::size_t c = 0; c < clip->m_Curves.size(); ++c) {
            const std::string& path = clip->m_Curves[c].path;
            auto it = byPath.find(path);
            if (it == byPath.end()) {
                Transform* tr = path.empty() ? &self : self.Find(path);
                if (!tr) {
                    Log::Warn("Animator on \"", GetGameObject().GetPath(), "\": clip \"", clip->GetPath(),
                              "\" of state \"", m_Controller->m_States[s].name, "\" animates \"", path,
                              "\", which is not under this object; that curve is ignored");
                    byPath.emplace(path, -1);
                    continue;
                }
                Target t;
                t.object = tr->GetGameObject().GetHandle();
                // The rest pose is whatever the transform holds at this moment, so a Rebind during
                // play takes the pose shown then as the new default.
                t.defaultPosition = t.position = t.snapPosition = tr->GetLocalPosition();
                t.defaultRotation = t.rotation = t.snapRotation = tr->GetLocalRotation();
                t.defaultScale = t.scale = t.snapScale = tr->GetLocalScale();
                it = byPath.emplace(path, int(m_Targets.size())).first;
                m_Targets.push_back(t);
            }
            if (it->second >= 0) m_StateBindings[s].push_back({int(c), it->second});
        }
    }
}

// The snapshot is the last computed pose, which may itself be half way through a blend; a
// transition that interrupts another therefore continues from what was shown instead of jumping.
void Animator::EnterState(int state, float normalizedTime, float blend) {
    for (Target& t : m_Targets) {
        t.snapPosition = t.position;
        t.snapRotation = t.rotation;
        t.snapScale = t.scale;
    }
    m_SnapStale = !m_PoseCurrent;
    m_State = state;
    m_Time = normalizedTime * StateLength(state);
    // The frame that fires a transition draws weight 0, the snapshot itself. With a duration of
    // 0.2 and steps of 0.05, the following frames draw 0.25, 0.5 and 0.75.
    m_BlendTime = 0;
    m_BlendDuration = blend;
}

void Animator::Evaluate(float dt) {
    if (!m_Controller || m_Controller->m_States.empty()) return;
    if (m_Values.size() != m_Controller->m_Parameters.size()) ResetParameters();
    if (!m_Bound) Bind();

    // The first evaluation neither advances time nor tries transitions, so the default state is
    // seen from its time 0.
    if (!m_Started) {
        m_Started = true;
        EnterState(m_Controller->m_DefaultState, 0, 0);
    } else {
        const AnimState& cur = m_Controller->m_States[std::size_t(m_State)];
        float len = StateLength(m_State);
        float prevN = m_Time / len;
        // Only the state's time is scaled by its speed; the blend below runs on plain dt. With dt
        // 0.5 and speed 2, a 4 s clip moves on by 1 s, or 0.25 normalised.
        m_Time += dt * StateSpeed(cur);
        float nowN = m_Time / len;
        m_BlendTime += dt;
        // List order is priority, since the loop stops at the first transition that fires.
        for (const AnimTransition& t : m_Controller->m_Transitions) {
            if (t.from != AnimTransition::AnyState && t.from != m_State) continue;
            // Without this skip, an any-state transition whose condition stays true would restart
            // its own destination on every evaluation.
            if (t.from == AnimTransition::AnyState && t.to == m_State && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t)) continue;
            if (t.hasExitTime && !ExitTimeReached(prevN, nowN, t.exitTime, cur.loop)) continue;
            EnterState(t.to, 0, t.duration);
            break;
        }
    }

    // The first evaluation always poses, so an unseen rig holds a pose of its clip, not its bind pose.
    m_PoseCurrent = !m_EverPosed || PoseWanted();
    // m_PoseCurrent changes only after the transition loop, because EnterState reads it as the
    // previous evaluation's result.
    m_EverPosed = true;
    if (m_PoseCurrent) {
        WritePose();
    } else if (m_BlendDuration > 0 && Clamp01(m_BlendTime / m_BlendDuration) >= 1.0f) {
        m_BlendDuration = 0;   // the blend ends as it would have drawn
    }
}

bool Animator::PoseWanted() const {
    if (m_AlwaysAnimate || !Renderer::VisibilityIsCurrent() || GetTransform().HasWatcherBelow()) return true;
    bool any = false;
    // The list dates from the last bind; a renderer added later has no say until Rebind.
    for (const Handle<Renderer>& h : m_Renderers) {
        const Renderer* r = h.Get();
        // Destroyed renderers do not set `any`, so a rig that has lost all of them is posed.
        if (!r) continue;
        if (r->IsVisible()) return true;
        any = true;
    }
    return !any;   // nothing to judge by: posed
}

void Animator::WritePose() {
    // Channels the state does not animate rest at the pose found when binding.
    for (Target& t : m_Targets) {
        t.position = t.defaultPosition;
        t.rotation = t.defaultRotation;
        t.scale = t.defaultScale;
    }
    const AnimState& state = m_Controller->m_States[std::size_t(m_State)];
    if (state.clip) {
        for (Binding& b : m_StateBindings[std::size_t(m_State)]) {
            const ClipCurve& curve = state.clip->m_Curves[std::size_t(b.curve)];
            // v refers to storage the clip reuses, so its value is copied into the target before
            // the next sample is taken.
            const AnimationClip::CurveSample& v = state.clip->SampleShared(std::size_t(b.curve), m_Time, state.loop);
            Target& t = m_Targets[std::size_t(b.target)];
            switch (curve.property) {
            case ClipProperty::Position: t.position = v.value; break;
            case ClipProperty::Rotation: t.rotation = v.rotation; break;
            case ClipProperty::Scale: t.scale = v.value; break;
            }
        }
    }
    if (m_BlendDuration > 0) {
        float w = Clamp01(m_BlendTime / m_BlendDuration);
        // At full weight the sampled pose stands as it is, and the zero duration makes
        // IsInTransition false.
        if (w >= 1.0f) m_BlendDuration = 0;
        // A snapshot of a pose never written (the animator unseen then) is not blended from.
        else if (!m_SnapStale)
            for (Target& t : m_Targets) {
                // Blended values go back into the target, so EnterState can snapshot them. At w
                // 0.25, x going from 0 to 4 gives 1.
                t.position = Lerp(t.snapPosition, t.position, w);
                t.rotation = Slerp(t.snapRotation, t.rotation, w);
                t.scale = Lerp(t.snapScale, t.scale, w);
            }
    }
    m_Poses.clear();
    for (const Target& t : m_Targets) {
        GameObject* obj = t.object.Get();
        if (!obj) continue;
        Transform& tr = obj->GetTransform();
        // Transforms already at their pose are left out, so a rig standing still hands over an
        // empty list.
        if (tr.GetLocalPosition() != t.position || tr.GetLocalRotation() != t.rotation || tr.GetLocalScale() != t.scale)
            m_Poses.push_back({&tr, t.position, t.rotation, t.scale});
    }
    // m_Poses holds raw Transform pointers, valid for this call only; the next WritePose clears
    // the list before refilling it.
    Transform::SetLocalPoses(m_Poses);
}

} // namespace eng
