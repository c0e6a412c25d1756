#pragma once
// Narrow phase for trigger pairs: a trigger only needs to know whether two
// shapes are within a small distance, never a penetration depth. For spheres
// and capsules against boxes, and capsules against spheres and capsules
// (Bullet answers sphere pairs in closed form itself), this answers in closed
// form (the exact distance between a segment or point and a box or another
// segment, less the radii and the box's margin) and writes one point with
// that distance, where Bullet's general test runs GJK and then EPA on every
// overlapping pair. Solid pairs keep their usual algorithms (and their
// manifolds). Owned by the physics world, installed into its dispatcher after
// CapsuleBoxCollision; must outlive the dispatcher's collision pairs.
#include <memory>

#include "engine/core/Math.h"

class btCollisionDispatcher;

namespace eng {

class CapsuleBoxCollision;

class TriggerOverlap {
public:
    // Registers the test for pairs created from now on; solid capsule-box
    // pairs go to capsuleBox when given, every other solid pair to Bullet's own.
    TriggerOverlap(btCollisionDispatcher& dispatcher, const CapsuleBoxCollision* capsuleBox);
    ~TriggerOverlap();
    TriggerOverlap(const TriggerOverlap&) = delete;
    TriggerOverlap& operator=(const TriggerOverlap&) = delete;

    // The geometry underneath, for tests: the exact distance between the
    // segment a-b (a point when a == b) and the box of the given half extents
    // centred at the origin along the axes (0 when they meet), and between two
    // segments. The closest points are written when asked for.
    static float SegmentBoxDistance(Vec3 a, Vec3 b, Vec3 half, Vec3* onSegment = nullptr, Vec3* onBox = nullptr);
    static float SegmentSegmentDistance(Vec3 a0, Vec3 a1, Vec3 b0, Vec3 b1, Vec3* onA = nullptr, Vec3* onB = nullptr);

private:
    struct Funcs;
    std::unique_ptr<Funcs> m_Funcs;
};

} // namespace eng
