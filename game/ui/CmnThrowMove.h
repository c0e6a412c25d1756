#pragma once
// Carries a physics-driven object along a computed path to a target, then
// hands it back to physics: a parabola under the world's gravity, a
// half-sine arc or a quarter-sine rise. The set-up call switches the body's
// gravity off; at the end (checked in Update) the velocity is zeroed, the
// body's own gravity flag comes back and the component removes itself.
// Disabled or destroyed mid-flight, it stops the flight and gives the
// gravity flag back at once. One component carries one flight. Main thread.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace eng {
class Rigidbody;
}

namespace game {

class CmnThrowMove : public eng::Component {
    ENG_COMPONENT(CmnThrowMove)
public:
    static void Describe(eng::TypeBuilder<CmnThrowMove>& t);

    // Parabola to the current position + _direction x _distance. Every argument
    // is needed: with fewer, the call would read as the end-position form below.
    void SetParam(eng::Vec3 _direction, float _distance, float _flightTime, float _speedRate);
    // Parabola to _endPos; reaches it exactly after _flightTime / _speedRate seconds.
    void SetParam(eng::Vec3 _endPos, float _flightTime = 2.0f, float _speedRate = 1.0f);
    // Half-sine arc of _height; ends over _endPos at the height of its last frame.
    void SetMoveSin(eng::Vec3 _endPos, float _time, float _height);
    // Quarter-sine rise of _height; ends at _endPos.
    void SetMoveSinHalf(eng::Vec3 _endPos, float _time, float _height);

    bool IsEnd() const { return m_IsEnd; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    eng::Handle<eng::Rigidbody> m_Rigid;
    bool m_IsUseGravity = false;
    bool m_IsEnd = false;

private:
    enum class Shape { Parabola, Sin, SinHalf };
    void Begin(Shape shape, eng::Vec3 endPos, float time, float speedRate, float height);
    eng::Routine Flight();
    void GiveGravityBack();

    Shape m_Shape = Shape::Parabola;
    eng::Vec3 m_StartPos{0, 0, 0};
    eng::Vec3 m_EndPos{0, 0, 0};
    float m_Elapsed = 0;
    float m_Gravity = 0;
    float m_FlightTime = 0;
    float m_SpeedRate = 1;
    float m_Vn = 0;
    float m_Height = 0;
    bool m_Flying = false;   // gravity is off on our account
    eng::RoutineHandle m_FlightRoutine;
};

} // namespace game
