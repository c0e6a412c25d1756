// Bullet shapes from collider settings.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

// Clears the old shape before its triangle data, because a mesh shape points into that data.
// Returns true with r.shape set, or false with both pointers null. Sizes use the scale's absolute
// value, so a mirrored object still gets positive extents.
bool PhysicsWorld::Impl::BuildShape(ColliderRec& r) {
    r.shape.reset();
    r.meshData.reset();
    const Collider& c = *r.comp;
    const Vec3 s = r.scale;
    switch (r.type) {
    case ColliderShape::Box: {
        const Vec3 size = static_cast<const BoxCollider&>(c).GetSize();
        // Bullet takes half extents: size 2 at scale -3 gives 3. MinExtent keeps a flat side from
        // reaching zero.
        btVector3 half(std::max(std::fabs(size.x * s.x) * 0.5f, MinExtent),
                       std::max(std::fabs(size.y * s.y) * 0.5f, MinExtent),
                       std::max(std::fabs(size.z * s.z) * 0.5f, MinExtent));
        auto box = std::make_unique<btBoxShape>(half);
        // The margin lies inside the box; keep it thinner than the thinnest side.
        const float thinnest = std::min({half.x(), half.y(), half.z()});
        // A thinnest half extent of 0.05 gives a margin of 0.02; from 0.1 upwards the 0.04 cap
        // holds.
        box->setMargin(std::min(0.04f, 0.4f * thinnest));
        r.shape = std::move(box);
        return true;
    }
    case ColliderShape::Sphere: {
        const float rad = static_cast<const SphereCollider&>(c).GetRadius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        r.shape = std::make_unique<btSphereShape>(std::max(rad, MinExtent));
        return true;
    }
    case ColliderShape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        int axis = cap.GetDirection();
        if (axis < 0 || axis > 2) {
            Log::Warn("CapsuleCollider on \"", c.GetGameObject().GetPath(), "\": direction ", axis,
                      " is not 0, 1 or 2; using 1 (y)");
            axis = 1;
        }
        // The radius follows the larger scale of the two axes across the capsule, the height only
        // the one along it.
        const float radScale = axis == 0 ? MaxAbs(s.y, s.z) : axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y);
        const float rad = std::max(cap.GetRadius() * radScale, MinExtent);
        const float height = cap.GetHeight() * std::fabs(s[axis]);
        // The height includes both round ends, while Bullet wants just the straight part: height 2
        // and radius 0.5 leave 1. If the ends use up the whole height, 0 remains and the capsule
        // acts as a sphere.
        const float cylinder = std::max(height - 2.0f * rad, 0.0f);
        if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(rad, cylinder);
        else if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(rad, cylinder);
        else r.shape = std::make_unique<btCapsuleShapeZ>(rad, cylinder);
        return true;
    }
    case ColliderShape::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(c).GetMesh();
        if (!mesh) {
            Log::Warn("MeshCollider on \"", c.GetGameObject().GetPath(), "\" has no mesh; it stays out of physics");
            return false;
        }
        auto data = std::make_unique<btTriangleMesh>(true, false);
        const auto& pos = mesh->positions;
        std::size_t bad = 0;
        for (const auto& sub : mesh->submeshes)
            for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
                const std::uint32_t a = sub[i], b = sub[i + 1], d = sub[i + 2];
                if (a >= pos.size() || b >= pos.size() || d >= pos.size()) {
                    ++bad;
                    continue;
                }
                // Scale is baked into the vertices with its sign, so a negative axis mirrors the
                // mesh.
                data->addTriangle(ToBt(Scale(pos[a], s)), ToBt(Scale(pos[b], s)), ToBt(Scale(pos[d], s)), false);
            }
        if (bad)
            Log::Warn("MeshCollider on \"", c.GetGameObject().GetPath(), "\": mesh \"", mesh->GetPath(), "\" has ",
                      bad, " triangles with vertex indices out of range; they are skipped");
        // Catches an empty mesh as well as one whose triangles were all skipped.
        if (data->getNumTriangles() == 0) {
            Log::Warn("MeshCollider on \"", c.GetGameObject().GetPath(), "\": mesh \"", mesh->GetPath(),
                      "\" has no triangles; it stays out of physics");
            return false;
        }
        // The shape keeps this raw pointer, so r.meshData must live as long as r.shape. Moving the
        // unique_ptr leaves the address unchanged.
        r.shape = std::make_unique<btBvhTriangleMeshShape>(data.get(), true);
        r.meshData = std::move(data);
        return true;
    }
    }
    return false;
}

// Where the shape sits relative to its object. Mesh vertices already are in object space; the
// other shapes are built around their own origin. Here the scale keeps its sign: centre x 1 at
// scale -2 lands at -2.
btTransform PhysicsWorld::Impl::CentreOffset(const ColliderRec& r) const {
    if (r.type == ColliderShape::Mesh) return btTransform::getIdentity();
    return btTransform(btQuaternion::getIdentity(), ToBt(Scale(r.comp->GetCenter(), r.scale)));
}

} // namespace eng
