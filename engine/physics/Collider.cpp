/*
 * Keeps the physics world in step with a collider: enabling adds it, disabling or destruction
 * removes it, and setters store their value before reporting the change. Removal and change
 * reports are skipped while m_Slot is negative, so a setter called then only stores.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

GameObject& Collision::GetGameObject() const { return collider->GetGameObject(); }
const std::string& Collision::GetTag() const { return collider->GetTag(); }

Collider::~Collider() {
    // Covers a collider destroyed while still holding a slot; the derived shape is already gone,
    // so virtual calls no longer reach it.
    if (m_Slot >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_Slot >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (m_Slot >= 0)
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->ColliderChanged(*this);
}

void Collider::SetCenter(Vec3 center) {
    m_Center = center;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    // Unlike the other setters, an unchanged value causes no report.
    if (m_IsTrigger == trigger) return;
    m_IsTrigger = trigger;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    m_Friction = friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    m_Bounciness = bounciness;
    ShapeChanged();
}

Rigidbody* Collider::GetAttachedRigidbody() const {
    if (GetShapeType() == ColliderShape::Mesh) return nullptr;
    // The nearest usable body wins: if this object's own is disabled but its parent's is active,
    // the parent's is returned.
    for (const GameObject* g = &GetGameObject(); g; g = g->GetParent())
        for (const auto& c : g->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (!rb->IsDestroyMarked() && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

} // namespace eng
