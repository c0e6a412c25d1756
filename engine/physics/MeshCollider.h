#pragma once
// A static triangle mesh for authored geometry (every submesh's triangles,
// scaled by the object's world scale). Always static, even under a body; as a
// trigger it meets only what touches its surface. The mesh is read when the
// collider joins physics and again after SetMesh.
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace eng {

class MeshCollider : public Collider {
    ENG_COMPONENT(MeshCollider)
public:
    static void Describe(TypeBuilder<MeshCollider>& t) {
        DescribeCollider(t);
        t.Setting("m_Mesh", &MeshCollider::m_Mesh);
    }
    ColliderShape GetShapeType() const override { return ColliderShape::Mesh; }
    const std::shared_ptr<Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) {
        m_Mesh = std::move(mesh);
        ShapeChanged();
    }

private:
    std::shared_ptr<Mesh> m_Mesh;
};

} // namespace eng
