#pragma once
// A capsule around m_Center along axis m_Direction (0 x, 1 y, 2 z): m_Height
// is the full length including both caps (never less than 2 x radius). The
// radius scales with the larger of the two other axes of the object's scale,
// the height with the axis's own scale. The radius may change at run time.
#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
    ENG_COMPONENT(CapsuleCollider)
public:
    static void Describe(TypeBuilder<CapsuleCollider>& t) {
        DescribeCollider(t);
        t.Setting("m_Radius", &CapsuleCollider::m_Radius).Positive();
        t.Setting("m_Height", &CapsuleCollider::m_Height).Positive();
        t.Setting("m_Direction", &CapsuleCollider::m_Direction);
    }
    ColliderShape GetShapeType() const override { return ColliderShape::Capsule; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) {
        m_Radius = radius;
        ShapeChanged();
    }
    float GetHeight() const { return m_Height; }
    void SetHeight(float height) {
        m_Height = height;
        ShapeChanged();
    }
    int GetDirection() const { return m_Direction; }
    void SetDirection(int axis) {
        m_Direction = axis;
        ShapeChanged();
    }

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

} // namespace eng
