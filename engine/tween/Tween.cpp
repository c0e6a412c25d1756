/*
 * Animates a value over time as a component on the object it belongs to. A factory method adds the
 * component and records the start and end values; Update then counts down the delay, advances the
 * elapsed time and passes the eased fraction to Apply, which blends the values, writes the
 * transform for moves and scaling, and calls the value callback. Once m_Done is set, by Stop or by
 * reaching the end, Update does nothing more and the component is handed to Destroy.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace eng {

float EvaluateEase(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::EaseOutQuad: return -t * (t - 2.0f);
    case Ease::EaseOutCirc: {
        float u = t - 1.0f;
        return std::sqrt(std::max(0.0f, 1.0f - u * u));
    }
    case Ease::EaseOutBack: {
        const float s = 1.70158f;
        float u = t - 1.0f;
        // Overshoots before it settles: t = 0.5 gives about 1.088, and Apply does not clamp it, so
        // a value going from 0 to 10 passes through 10.88.
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    }
    return t;
}

Tween& Tween::Make(GameObject& obj, Kind kind, float seconds, Ease ease) {
    Tween& t = obj.AddComponent<Tween>();
    t.m_Kind = kind;
    t.m_Duration = seconds;
    t.m_Ease = ease;
    return t;
}

Tween& Tween::Move(GameObject& obj, Vec3 to, float seconds, Ease ease, bool local) {
    Tween& t = Make(obj, local ? Kind::MoveLocal : Kind::Move, seconds, ease);
    // The start is read now, not when a delay ends, and in the same space that Apply writes.
    t.m_FromV = local ? obj.GetTransform().GetLocalPosition() : obj.GetTransform().GetPosition();
    t.m_ToV = to;
    return t;
}

Tween& Tween::ScaleTo(GameObject& obj, Vec3 to, float seconds, Ease ease) {
    Tween& t = Make(obj, Kind::Scale, seconds, ease);
    t.m_FromV = obj.GetTransform().GetLocalScale();
    t.m_ToV = to;
    return t;
}

Tween& Tween::Value(GameObject& obj, float from, float to, float seconds, Ease ease) {
    Tween& t = Make(obj, Kind::Float, seconds, ease);
    t.m_FromF = from;
    t.m_ToF = to;
    return t;
}

Tween& Tween::Value(GameObject& obj, Vec3 from, Vec3 to, float seconds, Ease ease) {
    Tween& t = Make(obj, Kind::Vector, seconds, ease);
    t.m_FromV = from;
    t.m_ToV = to;
    return t;
}

bool Tween::StopFirst(GameObject& obj) {
    if (Tween* t = obj.GetComponent<Tween>()) {
        t->Stop();
        return true;
    }
    return false;
}

void Tween::StopAll(GameObject& obj) {
    for (Tween* t : obj.GetComponents<Tween>()) t->Stop();
}

void Tween::Stop() {
    if (m_Done) return;
    // Prevents a second Destroy, and any Update that comes before the component is gone. Stopping
    // does not call m_OnComplete.
    m_Done = true;
    GameObject::Destroy(this);
}

void Tween::Apply(float e) {
    Transform& tr = GetTransform();
    switch (m_Kind) {
    case Kind::Move: {
        Vec3 v = m_FromV + (m_ToV - m_FromV) * e;
        tr.SetPosition(v);
        if (m_OnVector) m_OnVector(v);
        break;
    }
    case Kind::MoveLocal: {
        Vec3 v = m_FromV + (m_ToV - m_FromV) * e;
        tr.SetLocalPosition(v);
        if (m_OnVector) m_OnVector(v);
        break;
    }
    case Kind::Scale: {
        Vec3 v = m_FromV + (m_ToV - m_FromV) * e;
        tr.SetLocalScale(v);
        if (m_OnVector) m_OnVector(v);
        break;
    }
    case Kind::Float: {
        float v = m_FromF + (m_ToF - m_FromF) * e;
        if (m_OnFloat) m_OnFloat(v);
        break;
    }
    case Kind::Vector: {
        Vec3 v = m_FromV + (m_ToV - m_FromV) * e;
        if (m_OnVector) m_OnVector(v);
        break;
    }
    }
}

void Tween::Update() {
    if (m_Done) return;
    const float dt = m_Unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (m_Delay > 0) {
        m_Delay -= dt;
        if (m_Delay > 0) return;
    }
    m_Elapsed += dt;
    const bool finished = m_Duration <= 0 || m_Elapsed >= m_Duration;
    // Exactly 1 at the end, so the last step lands on the target even when the frame runs past it;
    // a duration of 0 also ends here, without a division.
    Apply(finished ? 1.0f : EvaluateEase(m_Ease, m_Elapsed / m_Duration));
    if (finished) {
        // Set before the callback, so that a Stop made from it does nothing.
        m_Done = true;
        GameObject::Destroy(this);
        if (m_OnComplete) m_OnComplete();
    }
}

} // namespace eng
