/*
 * Flies its object from where it stands to an end point along a ballistic or sine path, setting
 * the transform frame by frame in a coroutine while the Rigidbody's gravity is off. The public
 * setters go through Begin, which replaces a running flight. When Flight raises m_IsEnd, the next
 * Update stops the body, restores its gravity setting and removes the component; disabling or
 * destroying it restores gravity too.
 */
#include "game/ui/CmnThrowMove.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Trig.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void CmnThrowMove::Describe(eng::TypeBuilder<CmnThrowMove>&) {}

void CmnThrowMove::SetParam(eng::Vec3 _direction, float _distance, float _flightTime, float _speedRate) {
    Begin(Shape::Parabola, GetTransform().GetPosition() + _direction * _distance, _flightTime, _speedRate, 0);
}

void CmnThrowMove::SetParam(eng::Vec3 _endPos, float _flightTime, float _speedRate) {
    Begin(Shape::Parabola, _endPos, _flightTime, _speedRate, 0);
}

void CmnThrowMove::SetMoveSin(eng::Vec3 _endPos, float _time, float _height) {
    Begin(Shape::Sin, _endPos, _time, 1, _height);
}

void CmnThrowMove::SetMoveSinHalf(eng::Vec3 _endPos, float _time, float _height) {
    Begin(Shape::SinHalf, _endPos, _time, 1, _height);
}

void CmnThrowMove::Begin(Shape shape, eng::Vec3 endPos, float time, float speedRate, float height) {
    eng::Rigidbody* body = GetGameObject().GetComponent<eng::Rigidbody>();
    if (!body) eng::Log::Warn("CmnThrowMove on \"", GetGameObject().GetPath(), "\": no Rigidbody; moving the transform only");
    // Only the first Begin records the gravity setting. During a flight gravity is already off, so
    // reading it again would save false and the body would never get it back.
    if (!m_Flying) {
        m_Rigid = body;
        m_IsUseGravity = body && body->GetUseGravity();
    }
    if (body) body->SetUseGravity(false);
    m_Flying = true;
    // Cleared so that an Update after a restart does not remove the component because the previous
    // flight had ended.
    m_IsEnd = false;
    m_Shape = shape;
    m_EndPos = endPos;
    m_FlightTime = time;
    m_SpeedRate = speedRate;
    m_Height = height;
    m_Gravity = eng::PhysicsWorld::CurrentGravity().y;
    if (m_FlightRoutine.IsRunning()) StopRoutine(m_FlightRoutine);
    m_FlightRoutine = StartRoutine(Flight());
}

eng::Routine CmnThrowMove::Flight() {
    eng::Transform& tr = GetTransform();
    // Taken from the current position, so a flight that replaces another carries on from where the
    // object is.
    m_StartPos = tr.GetPosition();
    const float T = m_FlightTime;
    m_Elapsed = 0;
    if (m_Shape == Shape::Parabola) {
        const float dy = m_EndPos.y - m_StartPos.y;
        // Solves dy = v * T + g * T * T / 2 for the upward start speed. With dy 0, g -10 and T 2
        // it gives 10: the height is 5 at t = 1 and 0 again at t = 2. A T of 0 or less skips the
        // division and lands at once in the loop below.
        m_Vn = T > 0 ? (dy - 0.5f * m_Gravity * T * T) / T : 0;
        for (;;) {
            const float t = m_Elapsed;
            if (t >= T) {
                tr.SetPosition(m_EndPos);
                m_IsEnd = true;
                co_return;
            }
            const float k = eng::Clamp01(t / T);
            tr.SetPosition({eng::Lerp(m_StartPos.x, m_EndPos.x, k), m_StartPos.y + m_Vn * t + 0.5f * m_Gravity * t * t,
                            eng::Lerp(m_StartPos.z, m_EndPos.z, k)});
            co_await eng::NextFrame();
            // The rate scales time, not the path: at rate 2 a flight time of 2 lands after about
            // one second on the same arc.
            m_Elapsed += eng::Time::DeltaTime() * m_SpeedRate;
        }
    }
    // Sin sweeps half a turn, rising by m_Height at the midpoint and coming back down; SinHalf
    // sweeps a quarter turn and is at its highest at the end.
    const float quarter = m_Shape == Shape::SinHalf ? 0.5f : 1.0f;
    for (;;) {
        const float t = m_Elapsed;
        if (t < T) {
            const float k = t / T;
            tr.SetPosition({eng::Lerp(m_StartPos.x, m_EndPos.x, k),
                            m_StartPos.y + eng::Sin(eng::Pi * quarter * k) * m_Height,
                            eng::Lerp(m_StartPos.z, m_EndPos.z, k)});
            co_await eng::NextFrame();
            m_Elapsed += eng::Time::DeltaTime();
            continue;
        }
        // SinHalf finishes exactly on m_EndPos, while Sin keeps the height it has and takes only x
        // and z from it.
        if (m_Shape == Shape::SinHalf) tr.SetPosition(m_EndPos);
        else tr.SetPosition({m_EndPos.x, tr.GetPosition().y, m_EndPos.z});
        m_IsEnd = true;
        co_return;
    }
}

void CmnThrowMove::GiveGravityBack() {
    // Makes the restore happen once per flight, so the OnDestroy that follows Update does not
    // overwrite a gravity setting changed in between.
    if (!m_Flying) return;
    m_Flying = false;
    if (eng::Rigidbody* body = m_Rigid.Get()) body->SetUseGravity(m_IsUseGravity);
}

void CmnThrowMove::Update() {
    if (!m_IsEnd) return;
    // The velocity is cleared before gravity returns, so the body starts from rest at the landing
    // point.
    if (eng::Rigidbody* body = m_Rigid.Get()) body->SetVelocity(eng::Vec3::Zero());
    GiveGravityBack();
    eng::GameObject::Destroy(this);
}

void CmnThrowMove::OnDisable() {
    // A flight cut short must not leave the body floating without gravity.
    if (m_FlightRoutine.IsRunning()) StopRoutine(m_FlightRoutine);
    GiveGravityBack();
}

void CmnThrowMove::OnDestroy() { GiveGravityBack(); }

} // namespace game
