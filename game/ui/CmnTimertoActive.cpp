/*
 * Puts a target object in one active state at once and in the other after a delay. SetActiveTime
 * stores the target and restarts the clock; Update advances it, and the first call that finds
 * m_IsUpdate off applies the final state and destroys the component. When the delay would begin by
 * hiding this component's own object, a second instance on a new object takes over.
 */
#include "game/ui/CmnTimertoActive.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/CmnTimer.h"

namespace game {

void CmnTimertoActive::Describe(eng::TypeBuilder<CmnTimertoActive>& t) {
    t.Setting("m_ActiveObject", &CmnTimertoActive::m_ActiveObject)
        .Setting("m_IsUpdate", &CmnTimertoActive::m_IsUpdate)
        .Setting("m_Time", &CmnTimertoActive::m_Time)
        .Setting("m_EndTime", &CmnTimertoActive::m_EndTime)
        .Setting("m_IsSetActive", &CmnTimertoActive::m_IsSetActive)
        .Setting("m_IsUnscaled", &CmnTimertoActive::m_IsUnscaled);
}

namespace {
bool IsSelfOrAncestor(const eng::GameObject& maybeAncestor, const eng::GameObject& obj) {
    for (const eng::GameObject* g = &obj; g; g = g->GetParent())
        if (g == &maybeAncestor) return true;
    return false;
}
} // namespace

void CmnTimertoActive::SetActiveTime(float _time, eng::GameObject* _activeObj, bool _isActive) {
    m_ActiveObject = _activeObj;
    m_EndTime = _time;
    m_Time = 0;
    m_IsSetActive = _isActive;
    m_IsUpdate = true;
    if (!_activeObj) return;
    if (_isActive && IsSelfOrAncestor(*_activeObj, GetGameObject())) {
        // Hiding the target would stop this component's own updates for good: a helper beside the target waits instead.
        eng::GameObject& helper = eng::GameObject::Create("CmnTimertoActive", nullptr);
        if (eng::GameObject* parent = _activeObj->GetParent()) helper.GetTransform().SetParent(&parent->GetTransform(), false);
        else if (_activeObj->GetScene() && helper.GetScene() != _activeObj->GetScene())
            eng::GameObject::MoveToScene(helper, *_activeObj->GetScene());
        auto& carrier = helper.AddComponent<CmnTimertoActive>();
        carrier.m_IsHelper = true;
        carrier.m_IsUnscaled = m_IsUnscaled;
        // The recursion ends here: the helper is no descendant of the target, so the ancestor test
        // fails and the carrier hides the target itself.
        carrier.SetActiveTime(_time, _activeObj, _isActive);
        m_IsUpdate = false;
        // If Update still runs before the removal, it takes the final step, and the empty handle
        // keeps that from showing the target early.
        m_ActiveObject = nullptr;
        eng::GameObject::Destroy(this);
        return;
    }
    _activeObj->SetActive(!_isActive);
}

void CmnTimertoActive::Update() {
    if (m_IsUpdate) {
        cmn::AdvanceTimer(m_IsUpdate, m_Time, m_EndTime, m_IsUnscaled);
        return;
    }
    if (eng::GameObject* target = m_ActiveObject.Get()) target->SetActive(m_IsSetActive);
    if (m_IsHelper) eng::GameObject::Destroy(&GetGameObject());
    else eng::GameObject::Destroy(this);
}

} // namespace game
