/*
 * Forwards a component's calls to the current PhysicsWorld, which holds the simulated body.
 * Settings are kept in the component and announced to the world after a change; velocities and
 * sleep state are read from the world on request. m_Slot links the two: it is only read here, and
 * a negative value turns calls other than OnEnable into plain field writes, no-ops or zero
 * results. The same happens when no world exists.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace eng {

// Covers a body destroyed while it still has a slot, so the world does not keep a record of a dead
// component.
Rigidbody::~Rigidbody() {
    if (m_Slot >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_Slot >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveBody(*this);
}

// Setters store their value before calling this, since the world receives only the component and
// no hint of which setting changed.
void Rigidbody::SettingsChanged() {
    if (m_Slot >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    m_Mass = mass;
    SettingsChanged();
}
void Rigidbody::SetDrag(float drag) {
    m_Drag = drag;
    SettingsChanged();
}
void Rigidbody::SetAngularDrag(float drag) {
    m_AngularDrag = drag;
    SettingsChanged();
}
void Rigidbody::SetUseGravity(bool useGravity) {
    m_UseGravity = useGravity;
    SettingsChanged();
}
void Rigidbody::SetIsKinematic(bool kinematic) {
    m_IsKinematic = kinematic;
    SettingsChanged();
}
void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    m_Constraints = constraints;
    SettingsChanged();
}
void Rigidbody::SetContinuousDetection(bool on) {
    m_ContinuousDetection = on;
    SettingsChanged();
}

// The last argument picks the kind of motion: false for linear, true for angular. The force calls
// below use it the same way.
Vec3 Rigidbody::GetVelocity() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    return (w && m_Slot >= 0) ? w->BodyVelocity(*this, false) : Vec3{};
}
void Rigidbody::SetVelocity(Vec3 velocity) {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && m_Slot >= 0) w->SetBodyVelocity(*this, velocity, false);
}
Vec3 Rigidbody::GetAngularVelocity() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    return (w && m_Slot >= 0) ? w->BodyVelocity(*this, true) : Vec3{};
}
void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && m_Slot >= 0) w->SetBodyVelocity(*this, radiansPerSecond, true);
}
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && m_Slot >= 0) w->AddBodyForce(*this, force, mode, false);
}
void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && m_Slot >= 0) w->AddBodyForce(*this, torque, mode, true);
}
// A body outside physics reports false, so false does not prove that it is being simulated.
bool Rigidbody::IsSleeping() const {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && m_Slot >= 0 && w->BodySleeping(*this);
}
void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && m_Slot >= 0) w->WakeBody(*this);
}

} // namespace eng
