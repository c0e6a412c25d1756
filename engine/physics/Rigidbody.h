#pragma once
// A rigid body on its object: the colliders at and below it (down to the next
// body) move with it. Dynamic bodies are moved by the solver, and their pose is
// written back to the transform after each step; writing the transform
// teleports the body before the next step (its velocity is kept). Kinematic
// bodies follow their transform only. Joins physics in OnEnable, leaves in
// OnDisable. Callable from any phase; forces act in the next fixed step.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class PhysicsWorld;

// Frozen axes; the values match the ones data files use.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) & int(b));
}
inline bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) { return (int(set) & int(bits)) != 0; }

enum class ForceMode {
    Force,           // newtons, over the step (uses mass)
    Acceleration,    // m/s², over the step (ignores mass)
    Impulse,         // N·s, at once (uses mass)
    VelocityChange,  // m/s, at once (ignores mass)
};

class Rigidbody : public Component {
    ENG_COMPONENT(Rigidbody)
public:
    static void Describe(TypeBuilder<Rigidbody>& t) {
        t.Setting("m_Mass", &Rigidbody::m_Mass).Positive();
        t.Setting("m_Drag", &Rigidbody::m_Drag);
        t.Setting("m_AngularDrag", &Rigidbody::m_AngularDrag);
        t.Setting("m_UseGravity", &Rigidbody::m_UseGravity);
        t.Setting("m_IsKinematic", &Rigidbody::m_IsKinematic);
        t.Setting("m_Constraints", &Rigidbody::m_Constraints);
        t.Setting("m_ContinuousDetection", &Rigidbody::m_ContinuousDetection);
    }
    ~Rigidbody() override;

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    // Linear and angular drag: the fraction of velocity lost per second is 1 - e^-drag.
    float GetDrag() const { return m_Drag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    // Frozen world axes. Freezing an axis also zeroes the velocity along it.
    RigidbodyConstraints GetConstraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool GetContinuousDetection() const { return m_ContinuousDetection; }
    void SetContinuousDetection(bool on);

    // World-space velocity in m/s; frozen axes read and stay 0.
    Vec3 GetVelocity() const;
    void SetVelocity(Vec3 velocity);
    // World-space angular velocity in radians per second.
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);
    // World-space force or impulse through the centre of mass; frozen axes ignore it.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

private:
    friend class PhysicsWorld;
    void SettingsChanged();

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;
    bool m_ContinuousDetection = false;
    std::int32_t m_Slot = -1;   // record in PhysicsWorld; -1 while not in physics
};

} // namespace eng
