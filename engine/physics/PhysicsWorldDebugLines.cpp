// Collider wireframes for the debug drawing (--debug-physics).
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Trig.h"

namespace eng {

namespace {

// Turns the colliders now in Bullet into coloured world-space line segments, appended to the
// caller's list. The collector walks the collider records, takes a pose and a colour according to
// how each is placed, and passes both with the shape to a switch over Bullet's shape types. That
// switch works in the shape's own space; the sink applies the pose as it stores a segment.
// Triangle meshes arrive through a Bullet callback that feeds the same sink.
struct LineSink {
    std::vector<DebugLine>& out;
    Color color;
    void Line(const btTransform& t, const btVector3& a, const btVector3& b) {
        out.push_back({FromBt(t * a), FromBt(t * b), color});
    }
    // A circle of radius r around centre c in the plane of axes u and v.
    void Circle(const btTransform& t, const btVector3& c, const btVector3& u, const btVector3& v, float r,
                float fromDeg = 0, float toDeg = 360) {
        const int segments = 16;
        const float a0 = fromDeg * Deg2Rad, a1 = toDeg * Deg2Rad;
        btVector3 prev = c + (u * eng::Cos(a0) + v * eng::Sin(a0)) * r;
        for (int i = 1; i <= segments; ++i) {
            // The 16 segments are spread over whatever arc is asked for: a full circle advances
            // 22.5 degrees a step, a half circle 11.25.
            const float a = a0 + (a1 - a0) * float(i) / float(segments);
            const btVector3 p = c + (u * eng::Cos(a) + v * eng::Sin(a)) * r;
            Line(t, prev, p);
            prev = p;
        }
    }
};

// Bullet calls this back with the corners in shape space. Both sink and t must be set before the
// walk starts.
struct TriangleLines : btTriangleCallback {
    LineSink* sink = nullptr;
    btTransform t;
    void processTriangle(btVector3* tri, int, int) override {
        sink->Line(t, tri[0], tri[1]);
        sink->Line(t, tri[1], tri[2]);
        sink->Line(t, tri[2], tri[0]);
    }
};

void ShapeLines(LineSink& sink, const btTransform& t, const btCollisionShape* shape) {
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btVector3 c[8];
        // The bits of i pick the signs: i = 5 (binary 101) gives the corner (+x, -y, +z).
        for (int i = 0; i < 8; ++i) c[i] = btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z());
        // The two corners of an edge differ in one bit, so the rows run along x, then y, then z.
        const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& e : edges) sink.Line(t, c[e[0]], c[e[1]]);
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const float r = static_cast<const btSphereShape*>(shape)->getRadius();
        const btVector3 o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        sink.Circle(t, o, x, y, r);
        sink.Circle(t, o, y, z, r);
        sink.Circle(t, o, z, x, r);
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* cap = static_cast<const btCapsuleShape*>(shape);
        const int up = cap->getUpAxis();
        const float r = cap->getRadius(), hh = cap->getHalfHeight();
        btVector3 a(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
        // The other two axes follow the up axis cyclically: with up = 1, a is y, u is z and v is
        // x.
        a[up] = 1;
        u[(up + 1) % 3] = 1;
        v[(up + 2) % 3] = 1;
        // The half height covers the straight part without the caps, so these points are the
        // centres of the cap spheres.
        const btVector3 top = a * hh, bottom = -a * hh;
        sink.Circle(t, top, u, v, r);
        sink.Circle(t, bottom, u, v, r);
        for (const btVector3& side : {u, -u, v, -v}) sink.Line(t, top + side * r, bottom + side * r);
        // The sine goes with a, so 0 to 180 degrees arches above the top centre and 180 to 360
        // hangs below the bottom one.
        sink.Circle(t, top, u, a, r, 0, 180);
        sink.Circle(t, top, v, a, r, 0, 180);
        sink.Circle(t, bottom, u, a, r, 180, 360);
        sink.Circle(t, bottom, v, a, r, 180, 360);
        break;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        TriangleLines cb;
        cb.sink = &sink;
        cb.t = t;
        const btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&cb, -big, big);
        break;
    }
    default: break;
    }
}

} // namespace

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out) const {
    const Color triggerColor{0.2f, 1.0f, 0.3f}, staticColor{0.65f, 0.65f, 0.65f}, dynamicColor{1.0f, 0.6f, 0.1f},
        sleepingColor{0.5f, 0.3f, 0.1f}, kinematicColor{0.3f, 0.6f, 1.0f};
    for (const auto& rp : m_Impl->colliders) {
        if (!rp || !rp->shape) continue;
        const ColliderRec& r = *rp;
        LineSink sink{out, staticColor};
        btTransform t;
        if (r.placement == Placement::Own) {
            t = r.object->getWorldTransform();
            sink.color = r.trigger ? triggerColor : staticColor;
        } else if (r.placement == Placement::Member && r.body && r.body->inWorld) {
            const btRigidBody* rb = r.body->body.get();
            t = rb->getWorldTransform();
            // Children of a compound are posed relative to the body. A lone member needs no such
            // step, as the body's origin already sits at its shape.
            if (r.body->compound) t = t * r.body->compound->getChildTransform(r.childIndex);
            sink.color = r.body->kinematic ? kinematicColor : rb->isActive() ? dynamicColor : sleepingColor;
        } else {
            // A record without a current pose in Bullet is left out, such as a member whose body
            // is waiting to be rebuilt.
            continue;
        }
        ShapeLines(sink, t, r.shape.get());
    }
}

} // namespace eng
