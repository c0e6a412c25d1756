#include "engine/physics/CapsuleBoxCollision.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <cmath>
#include <new>

namespace eng {
namespace {

// Below this rise per unit length, from the end nearest the face to the other
// end, the capsule counts as lying along the face: its closest points are
// (nearly) a whole line, and GJK chooses among them.
constexpr btScalar MinRise = 0.01f;

// A capsule-box pair. Bullet's convex test sees a capsule as a segment
// rounded by its radius and a box as a smaller box rounded by its margin, and
// reports the closest points of the rounded shapes (one point per step; the
// persistent manifold keeps the recent ones). When an end of the segment lies
// over a face of the inner box and the segment rises away from that face,
// that end and its foot on the face are the unique closest points, and the
// report is written here directly, as GJK would write it: normal from the
// second object towards the first, point on the second object's surface,
// signed distance. Otherwise the stock algorithm runs on the same manifold.
class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, bool capsuleSecond, btCollisionAlgorithmCreateFunc* stock)
        : btActivatingCollisionAlgorithm(ci, w0, w1), m_Manifold(ci.m_manifold), m_CapsuleSecond(capsuleSecond),
          m_Stock(stock) {
        // As the stock algorithm does: a manifold of its own unless the caller
        // (a compound shape) shares one, bodies in the order given.
        if (!m_Manifold) {
            m_Manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            m_OwnManifold = true;
        }
    }

    ~CapsuleBoxAlgorithm() override {
        if (m_Fallback) {
            m_Fallback->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(m_Fallback);
        }
        if (m_OwnManifold && m_Manifold) m_dispatcher->releaseManifold(m_Manifold);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        out->setPersistentManifold(m_Manifold);
        if (!ClosestOverFace(w0, w1, out)) Fallback(w0, w1)->processCollision(w0, w1, info, out);
        if (m_OwnManifold) out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject* o0, btCollisionObject* o1, const btDispatcherInfo& info,
                                   btManifoldResult* out) override {
        // Bullet's discrete world never asks (its continuous detection sweeps shapes itself).
        if (!m_Fallback) return 1;
        return m_Fallback->calculateTimeOfImpact(o0, o1, info, out);
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (m_Manifold && m_OwnManifold) manifolds.push_back(m_Manifold);
    }

private:
    btCollisionAlgorithm* Fallback(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1) {
        if (!m_Fallback) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
            ci.m_manifold = m_Manifold;   // shared, so the stock algorithm neither owns nor refreshes it
            m_Fallback = m_Stock->CreateCollisionAlgorithm(ci, w0, w1);
        }
        return m_Fallback;
    }

    // Writes the contact and returns true when the closest points are an end
    // of the capsule over a face of the box; false to leave the pair to GJK.
    bool ClosestOverFace(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                         btManifoldResult* out) const {
        const btCollisionObjectWrapper* capW = m_CapsuleSecond ? w1 : w0;
        const btCollisionObjectWrapper* boxW = m_CapsuleSecond ? w0 : w1;
        const auto* cap = static_cast<const btCapsuleShape*>(capW->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
        const btTransform& tc = capW->getWorldTransform();
        const btTransform& tb = boxW->getWorldTransform();

        // The capsule's segment in the box's space, against the inner box.
        const btScalar halfHeight = cap->getHalfHeight();
        const btVector3 centre = tb.invXform(tc.getOrigin());
        const btVector3 half = (tc.getBasis().getColumn(cap->getUpAxis()) * tb.getBasis()) * halfHeight;
        const btVector3 ends[2] = {centre + half, centre - half};
        const btVector3 inner = box->getHalfExtentsWithoutMargin();

        for (int e = 0; e < 2; ++e) {
            const btVector3& end = ends[e];
            // The end must be outside the inner box across exactly one face.
            int face = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(end[i]) <= inner[i]) continue;
                if (face >= 0) return false;   // beyond an edge or corner: GJK
                face = i;
            }
            if (face < 0) return false;   // inside the inner box: deep penetration, GJK and EPA
            const btScalar side = end[face] > 0 ? 1.0f : -1.0f;
            // The rest of the segment must rise away from that face.
            const btScalar rise = side * (ends[1 - e][face] - end[face]);
            if (halfHeight > 0 && !(rise > MinRise * 2.0f * halfHeight)) continue;

            const btScalar depth = side * end[face] - inner[face] - cap->getMargin() - box->getMargin();
            btVector3 onBox = end;
            onBox[face] = side * (inner[face] + box->getMargin());
            const btVector3 normal = tb.getBasis().getColumn(face) * side;   // from the box towards the capsule
            const btVector3 pointOnBox = tb * onBox;
            if (!m_CapsuleSecond) out->addContactPoint(normal, pointOnBox, depth);
            else out->addContactPoint(-normal, pointOnBox + normal * depth, depth);
            return true;
        }
        return false;
    }

    btPersistentManifold* m_Manifold = nullptr;
    bool m_OwnManifold = false;
    bool m_CapsuleSecond = false;
    btCollisionAlgorithmCreateFunc* m_Stock = nullptr;
    btCollisionAlgorithm* m_Fallback = nullptr;
};

struct CreateCapsuleBox final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* stock = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        // The dispatcher's pool holds blocks the size of the largest stock algorithm.
        static_assert(sizeof(CapsuleBoxAlgorithm) <= sizeof(btConvexConvexAlgorithm));
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(int(sizeof(CapsuleBoxAlgorithm)));
        return new (mem) CapsuleBoxAlgorithm(ci, w0, w1, m_swapped, stock);
    }
};

} // namespace

struct CapsuleBoxCollision::Funcs {
    CreateCapsuleBox capsuleFirst, capsuleSecond;
};

CapsuleBoxCollision::CapsuleBoxCollision(btCollisionDispatcher& dispatcher) : m_Funcs(std::make_unique<Funcs>()) {
    btCollisionConfiguration* config = dispatcher.getCollisionConfiguration();
    m_Funcs->capsuleFirst.stock = config->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    m_Funcs->capsuleSecond.stock = config->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE);
    m_Funcs->capsuleSecond.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &m_Funcs->capsuleFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &m_Funcs->capsuleSecond);
}

CapsuleBoxCollision::~CapsuleBoxCollision() = default;

btCollisionAlgorithmCreateFunc* CapsuleBoxCollision::CreateFunc(bool capsuleSecond) const {
    return capsuleSecond ? &m_Funcs->capsuleSecond : &m_Funcs->capsuleFirst;
}

} // namespace eng
