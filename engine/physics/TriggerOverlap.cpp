#include "engine/physics/TriggerOverlap.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/physics/CapsuleBoxCollision.h"

namespace eng {
namespace {

btScalar Clamp01(btScalar t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

// Squared distance from p to the box [-h, h], and its nearest point.
btScalar PointBoxSq(const btVector3& p, const btVector3& h, btVector3& onBox) {
    btScalar sq = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar c = std::clamp(p[i], -h[i], h[i]);
        onBox[i] = c;
        sq += (p[i] - c) * (p[i] - c);
    }
    return sq;
}

// The squared distance from the box to a point moving along the segment is
// a quadratic between the parameters where a coordinate crosses a face plane
// (at most six): minimise it on each piece in closed form.
btScalar SegmentBoxSq(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& bestT, btVector3& onBox) {
    const btVector3 d = b - a;
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (const btScalar plane : {-h[i], h[i]}) {
            const btScalar t = (plane - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    cuts[n++] = 1;
    for (int i = 1; i < n; ++i)   // insertion sort: at most eight
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    btScalar best = BT_LARGE_FLOAT;
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar t0 = cuts[k], t1 = cuts[k + 1];
        const btScalar mid = 0.5f * (t0 + t1);
        // On this piece each coordinate stays below, inside or above the box.
        btScalar qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar x = a[i] + mid * d[i];
            btScalar face;
            if (x > h[i]) face = h[i];
            else if (x < -h[i]) face = -h[i];
            else continue;
            const btScalar off = a[i] - face;
            qa += d[i] * d[i];
            qb += 2 * d[i] * off;
        }
        btScalar t = qa > 0 ? std::clamp(-qb / (2 * qa), t0, t1) : t0;
        btVector3 on;
        const btScalar sq = PointBoxSq(a + d * t, h, on);
        if (sq < best) {
            best = sq;
            bestT = t;
            onBox = on;
        }
    }
    return best;
}

// Closest points of segments p0-p1 and q0-q1 (either may be a point):
// parameters s and t, squared distance returned.
btScalar SegmentSegmentSq(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1,
                          btScalar& s, btScalar& t) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    const btScalar eps = 1e-12f;
    if (a <= eps && e <= eps) {
        s = t = 0;
    } else if (a <= eps) {
        s = 0;
        t = Clamp01(f / e);
    } else {
        const btScalar c = d1.dot(r);
        if (e <= eps) {
            t = 0;
            s = Clamp01(-c / a);
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > eps * a * e ? Clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

// A sphere or a capsule as Bullet sees it: a segment (a point for a sphere)
// rounded by a radius, in world space.
struct Round {
    btVector3 a, b;
    btScalar radius;
};
Round RoundOf(const btCollisionObjectWrapper* w) {
    const btTransform& t = w->getWorldTransform();
    const btCollisionShape* s = w->getCollisionShape();
    if (s->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return {t.getOrigin(), t.getOrigin(), static_cast<const btSphereShape*>(s)->getRadius()};
    const auto* cap = static_cast<const btCapsuleShape*>(s);
    const btVector3 half = t.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight();
    return {t.getOrigin() + half, t.getOrigin() - half, cap->getRadius()};
}

bool IsRound(int shapeType) { return shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == CAPSULE_SHAPE_PROXYTYPE; }

// A trigger pair of a sphere or capsule and a box, sphere or capsule. Each
// step it writes the one closest point when the shapes are nearer than the
// manifold's breaking distance (as Bullet's convex test would: normal from
// the second object towards the first, the point on the second object,
// signed distance, negative inside), and keeps no older points.
class OverlapAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    OverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                     const btCollisionObjectWrapper* w1)
        : btActivatingCollisionAlgorithm(ci, w0, w1), m_Manifold(ci.m_manifold) {
        if (!m_Manifold) {
            m_Manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            m_OwnManifold = true;
        }
    }
    ~OverlapAlgorithm() override {
        if (m_OwnManifold && m_Manifold) m_dispatcher->releaseManifold(m_Manifold);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        out->setPersistentManifold(m_Manifold);
        // A shared manifold belongs to a compound pair, which refreshes it.
        if (m_OwnManifold) m_Manifold->clearManifold();
        btVector3 onFirst, onSecond;
        const btScalar distance = Closest(w0, w1, onFirst, onSecond);
        if (distance > m_Manifold->getContactBreakingThreshold()) return;
        btVector3 normal = onFirst - onSecond;
        const btScalar len = normal.length();
        // The cores meet: any direction will do, the point only tells that they overlap.
        normal = len > SIMD_EPSILON ? normal / len : btVector3(0, 1, 0);
        out->addContactPoint(normal, onSecond, distance);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;   // Bullet's discrete world never asks
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (m_Manifold && m_OwnManifold) manifolds.push_back(m_Manifold);
    }

private:
    // Distance between the rounded shapes; onFirst and onSecond are the
    // closest points of their surfaces (of the cores when they meet).
    static btScalar Closest(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                            btVector3& onFirst, btVector3& onSecond) {
        const bool boxFirst = w0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
        const bool boxSecond = w1->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
        if (boxFirst || boxSecond) {
            const btCollisionObjectWrapper* boxW = boxFirst ? w0 : w1;
            const Round r = RoundOf(boxFirst ? w1 : w0);
            const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
            const btTransform& tb = boxW->getWorldTransform();
            const btVector3 a = tb.invXform(r.a), b = tb.invXform(r.b);
            btScalar t = 0;
            btVector3 onBoxLocal;
            const btScalar core = std::sqrt(SegmentBoxSq(a, b, box->getHalfExtentsWithoutMargin(), t, onBoxLocal));
            const btVector3 onSeg = r.a + (r.b - r.a) * t, onBox = tb * onBoxLocal;
            btVector3 dir = onSeg - onBox;
            dir = core > SIMD_EPSILON ? dir / core : btVector3(0, 0, 0);
            const btVector3 roundSurface = onSeg - dir * r.radius, boxSurface = onBox + dir * box->getMargin();
            onFirst = boxFirst ? boxSurface : roundSurface;
            onSecond = boxFirst ? roundSurface : boxSurface;
            return core - r.radius - box->getMargin();
        }
        const Round r0 = RoundOf(w0), r1 = RoundOf(w1);
        btScalar s = 0, t = 0;
        const btScalar core = std::sqrt(SegmentSegmentSq(r0.a, r0.b, r1.a, r1.b, s, t));
        const btVector3 p0 = r0.a + (r0.b - r0.a) * s, p1 = r1.a + (r1.b - r1.a) * t;
        btVector3 dir = p0 - p1;
        dir = core > SIMD_EPSILON ? dir / core : btVector3(0, 0, 0);
        onFirst = p0 - dir * r0.radius;
        onSecond = p1 + dir * r1.radius;
        return core - r0.radius - r1.radius;
    }

    btPersistentManifold* m_Manifold = nullptr;
    bool m_OwnManifold = false;
};

// Chooses per pair: the overlap test when either side is a trigger (no
// contact response), the solid algorithm otherwise.
struct CreateOverlap final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* solid = nullptr;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        if (w0->getCollisionObject()->hasContactResponse() && w1->getCollisionObject()->hasContactResponse())
            return solid->CreateCollisionAlgorithm(ci, w0, w1);
        static_assert(sizeof(OverlapAlgorithm) <= sizeof(btConvexConvexAlgorithm));
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(int(sizeof(OverlapAlgorithm)));
        return new (mem) OverlapAlgorithm(ci, w0, w1);
    }
};

constexpr int Shapes[3] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE};

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

} // namespace

struct TriggerOverlap::Funcs {
    CreateOverlap pairs[3][3];   // by index in Shapes
};

TriggerOverlap::TriggerOverlap(btCollisionDispatcher& dispatcher, const CapsuleBoxCollision* capsuleBox)
    : m_Funcs(std::make_unique<Funcs>()) {
    btCollisionConfiguration* config = dispatcher.getCollisionConfiguration();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = Shapes[i], b = Shapes[j];
            // Box pairs stay Bullet's; so do sphere pairs, which it answers in closed form already.
            if (!IsRound(a) && !IsRound(b)) continue;
            if (a == SPHERE_SHAPE_PROXYTYPE && b == SPHERE_SHAPE_PROXYTYPE) continue;
            CreateOverlap& f = m_Funcs->pairs[i][j];
            f.solid = config->getCollisionAlgorithmCreateFunc(a, b);
            if (capsuleBox && a == CAPSULE_SHAPE_PROXYTYPE && b == BOX_SHAPE_PROXYTYPE) f.solid = capsuleBox->CreateFunc(false);
            if (capsuleBox && a == BOX_SHAPE_PROXYTYPE && b == CAPSULE_SHAPE_PROXYTYPE) f.solid = capsuleBox->CreateFunc(true);
            dispatcher.registerCollisionCreateFunc(a, b, &f);
        }
}

TriggerOverlap::~TriggerOverlap() = default;

float TriggerOverlap::SegmentBoxDistance(Vec3 a, Vec3 b, Vec3 half, Vec3* onSegment, Vec3* onBox) {
    btScalar t = 0;
    btVector3 box;
    const float d = std::sqrt(SegmentBoxSq(Bt(a), Bt(b), Bt(half), t, box));
    if (onSegment) *onSegment = FromBt(Bt(a) + (Bt(b) - Bt(a)) * t);
    if (onBox) *onBox = FromBt(box);
    return d;
}

float TriggerOverlap::SegmentSegmentDistance(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1, Vec3* onA, Vec3* onB) {
    btScalar s = 0, t = 0;
    const float d = std::sqrt(SegmentSegmentSq(Bt(a0), Bt(a1), Bt(b0), Bt(b1), s, t));
    if (onA) *onA = FromBt(Bt(a0) + (Bt(a1) - Bt(a0)) * s);
    if (onB) *onB = FromBt(Bt(b0) + (Bt(b1) - Bt(b0)) * t);
    return d;
}

} // namespace eng
