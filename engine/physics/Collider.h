#pragma once
// Base of the collider components: a shape placed at m_Center in its object's
// space and scaled by the object's world scale, solid or a trigger. It belongs
// to the nearest enabled Rigidbody up its hierarchy, otherwise it is static.
// It joins the physics world in OnEnable and leaves it silently (no exit
// events) in OnDisable. Setters may be called at any time; the change reaches
// physics before the next step.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Rigidbody;
class PhysicsWorld;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    ~Collider() override;
    virtual ColliderShape GetShapeType() const = 0;

    Vec3 GetCenter() const { return m_Center; }
    void SetCenter(Vec3 center);
    bool IsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    // Bullet's rules combine the two sides by product: 0 on either side is frictionless.
    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction);
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness);

    // The body this collider moves with (nearest enabled Rigidbody up the
    // hierarchy); nullptr for a static collider. Mesh colliders are always static.
    Rigidbody* GetAttachedRigidbody() const;
    // Whether the physics world holds it (enabled, active, and a world exists).
    bool IsInPhysicsWorld() const { return m_Slot >= 0; }

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

protected:
    template <class T> static void DescribeCollider(TypeBuilder<T>& t) {
        t.Setting("m_Center", static_cast<Vec3 T::*>(&Collider::m_Center));
        t.Setting("m_IsTrigger", static_cast<bool T::*>(&Collider::m_IsTrigger));
        t.Setting("m_Friction", static_cast<float T::*>(&Collider::m_Friction));
        t.Setting("m_Bounciness", static_cast<float T::*>(&Collider::m_Bounciness));
    }
    // Tells the physics world to rebuild this collider's shape before the next step.
    void ShapeChanged();

    Vec3 m_Center{};
    bool m_IsTrigger = false;
    float m_Friction = 0.6f;
    float m_Bounciness = 0.0f;

private:
    friend class PhysicsWorld;
    std::int32_t m_Slot = -1;   // record in PhysicsWorld; -1 while not in physics
};

} // namespace eng
