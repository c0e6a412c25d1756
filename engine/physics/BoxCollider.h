#pragma once
// An axis-aligned box in its object's space: m_Size around m_Center.
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider)
public:
    static void Describe(TypeBuilder<BoxCollider>& t) {
        DescribeCollider(t);
        t.Setting("m_Size", &BoxCollider::m_Size).Positive();
    }
    ColliderShape GetShapeType() const override { return ColliderShape::Box; }
    Vec3 GetSize() const { return m_Size; }
    void SetSize(Vec3 size) {
        m_Size = size;
        ShapeChanged();
    }

private:
    Vec3 m_Size{1, 1, 1};
};

} // namespace eng
