#pragma once
// Tweens: a component that moves, scales or interpolates a value over a time
// with a named easing curve, in scaled time, calling back on every update and
// on completion, then removing itself. Because each tween is a component on
// its object, "stop the first tween on this object" is
// Tween::StopFirst(obj). Started from any phase; advanced in Update.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class Ease { Linear, EaseOutQuad, EaseOutCirc, EaseOutBack };

// The curve at t in 0..1 (EaseOutBack overshoots above 1 before settling).
float EvaluateEase(Ease ease, float t);

class Tween : public Component {
    ENG_COMPONENT(Tween)
public:
    enum class Kind { Move, MoveLocal, Scale, Float, Vector };

    // Moves the object's world (or local) position to `to` over `seconds`.
    static Tween& Move(GameObject& obj, Vec3 to, float seconds, Ease ease = Ease::Linear, bool local = false);
    static Tween& ScaleTo(GameObject& obj, Vec3 to, float seconds, Ease ease = Ease::Linear);
    // Interpolates a number; the update callback receives each value.
    static Tween& Value(GameObject& obj, float from, float to, float seconds, Ease ease = Ease::Linear);
    static Tween& Value(GameObject& obj, Vec3 from, Vec3 to, float seconds, Ease ease = Ease::Linear);
    // Stops (without completing) the first tween found on the object; false if there was none.
    static bool StopFirst(GameObject& obj);
    static void StopAll(GameObject& obj);

    Tween& OnUpdateFloat(std::function<void(float)> fn) { m_OnFloat = std::move(fn); return *this; }
    Tween& OnUpdateVector(std::function<void(Vec3)> fn) { m_OnVector = std::move(fn); return *this; }
    Tween& OnComplete(std::function<void()> fn) { m_OnComplete = std::move(fn); return *this; }
    Tween& SetDelay(float seconds) { m_Delay = seconds; return *this; }
    // Ignores the time scale.
    Tween& SetUnscaled(bool unscaled) { m_Unscaled = unscaled; return *this; }

    // Removes the tween without calling the completion callback.
    void Stop();
    bool IsDone() const { return m_Done; }
    float Progress() const { return m_Duration > 0 ? Clamp01(m_Elapsed / m_Duration) : 1.0f; }
    Kind GetKind() const { return m_Kind; }

    void Update() override;

private:
    static Tween& Make(GameObject& obj, Kind kind, float seconds, Ease ease);
    void Apply(float eased);

    Kind m_Kind = Kind::Float;
    Ease m_Ease = Ease::Linear;
    float m_Duration = 0;
    float m_Elapsed = 0;
    float m_Delay = 0;
    bool m_Unscaled = false;
    bool m_Done = false;
    Vec3 m_FromV, m_ToV;
    float m_FromF = 0, m_ToF = 0;
    std::function<void(float)> m_OnFloat;
    std::function<void(Vec3)> m_OnVector;
    std::function<void()> m_OnComplete;
};

} // namespace eng
