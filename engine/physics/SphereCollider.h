#pragma once
// A sphere of m_Radius around m_Center; scaled by the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
    ENG_COMPONENT(SphereCollider)
public:
    static void Describe(TypeBuilder<SphereCollider>& t) {
        DescribeCollider(t);
        t.Setting("m_Radius", &SphereCollider::m_Radius).Positive();
    }
    ColliderShape GetShapeType() const override { return ColliderShape::Sphere; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) {
        m_Radius = radius;
        ShapeChanged();
    }

private:
    float m_Radius = 0.5f;
};

} // namespace eng
