// The trigger overlap test against Bullet's own answer: the same pair of
// shapes at random poses in two collision worlds, one with Bullet's stock
// algorithms and one with TriggerOverlap installed, and whether the pair is
// nearer than the distances at which trigger pairs begin and stay touching.
#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "engine/physics/CapsuleBoxCollision.h"
#include "engine/physics/TriggerOverlap.h"

using eng::TriggerOverlap;
using eng::Vec3;

namespace {

enum class Kind { Box, Sphere, CapsuleX, CapsuleY, CapsuleZ };

struct ShapeSpec {
    Kind kind;
    Vec3 size;   // box: half extents; sphere: radius in x; capsule: radius, total height
};

std::unique_ptr<btCollisionShape> Make(const ShapeSpec& s) {
    switch (s.kind) {
    case Kind::Box: {
        auto b = std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z));
        // As the physics world builds boxes: the margin thinner than the thinnest side.
        b->setMargin(std::min(0.04f, 0.4f * std::min({s.size.x, s.size.y, s.size.z})));
        return b;
    }
    case Kind::Sphere: return std::make_unique<btSphereShape>(s.size.x);
    case Kind::CapsuleX: return std::make_unique<btCapsuleShapeX>(s.size.x, s.size.y - 2 * s.size.x);
    case Kind::CapsuleY: return std::make_unique<btCapsuleShape>(s.size.x, s.size.y - 2 * s.size.x);
    case Kind::CapsuleZ: return std::make_unique<btCapsuleShapeZ>(s.size.x, s.size.y - 2 * s.size.x);
    }
    return nullptr;
}

// One collision world for a trigger and a solid object, put in for each
// pose and taken out again, so that no manifold carries points between poses.
struct PairWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unique_ptr<eng::CapsuleBoxCollision> capsuleBox;
    std::unique_ptr<TriggerOverlap> overlap;
    btCollisionObject trigger, solid;

    PairWorld(bool ours, btCollisionShape* a, btCollisionShape* b) {
        if (ours) {
            capsuleBox = std::make_unique<eng::CapsuleBoxCollision>(dispatcher);
            overlap = std::make_unique<TriggerOverlap>(dispatcher, capsuleBox.get());
        }
        trigger.setCollisionShape(a);
        trigger.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        solid.setCollisionShape(b);
        solid.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // The nearest contact distance after one detection pass; infinity when none.
    float Nearest(const btTransform& ta, const btTransform& tb) {
        trigger.setWorldTransform(ta);
        solid.setWorldTransform(tb);
        world.addCollisionObject(&trigger);
        world.addCollisionObject(&solid);
        world.performDiscreteCollisionDetection();
        float nearest = std::numeric_limits<float>::infinity();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) nearest = std::min(nearest, m->getContactPoint(j).getDistance());
        }
        world.removeCollisionObject(&solid);
        world.removeCollisionObject(&trigger);
        return nearest;
    }
};

btTransform RandomPose(std::mt19937& rng, float reach) {
    std::uniform_real_distribution<float> pos(-reach, reach), unit(-1, 1);
    btQuaternion q(unit(rng), unit(rng), unit(rng), unit(rng));
    if (q.length2() < 1e-4f) q = btQuaternion::getIdentity();
    q.normalize();
    return btTransform(q, btVector3(pos(rng), pos(rng), pos(rng)));
}

struct OverlapCase {
    const char* name;   // which pair; a wrong row means the overlap test disagrees with GJK and EPA there
    ShapeSpec trigger, solid;
    float reach;        // poses within this distance of the trigger's centre, about half of them meeting
};

} // namespace

// Whether each pair is nearer than 1 mm (begins to touch) and than 1 cm
// (stays touching) agrees with Bullet's general convex test on 300 poses,
// except within GJK's tolerance of either distance.
TEST(TriggerOverlapTest, AgreesWithBulletOnRandomPoses) {
    const OverlapCase cases[] = {
        {"capsule trigger, box", {Kind::CapsuleY, {0.3f, 1.6f, 0}}, {Kind::Box, {1.0f, 0.5f, 2.0f}}, 2.2f},
        {"box trigger, capsule", {Kind::Box, {0.3f, 0.8f, 0.3f}}, {Kind::CapsuleY, {0.3f, 1.8f, 0}}, 1.4f},
        {"box trigger, lying capsule", {Kind::Box, {3.0f, 1.5f, 0.25f}}, {Kind::CapsuleZ, {0.2f, 1.2f, 0}}, 2.5f},
        {"sphere trigger, box", {Kind::Sphere, {0.4f, 0, 0}}, {Kind::Box, {0.5f, 1.0f, 2.0f}}, 1.8f},
        {"box trigger, sphere", {Kind::Box, {0.5f, 1.0f, 2.0f}}, {Kind::Sphere, {0.4f, 0, 0}}, 1.8f},
        {"thin box trigger, capsule", {Kind::Box, {0.05f, 1.0f, 1.0f}}, {Kind::CapsuleX, {0.25f, 1.0f, 0}}, 1.2f},
        {"capsule trigger, capsule", {Kind::CapsuleY, {0.3f, 1.8f, 0}}, {Kind::CapsuleX, {0.2f, 1.2f, 0}}, 1.3f},
        {"sphere trigger, capsule", {Kind::Sphere, {0.4f, 0, 0}}, {Kind::CapsuleZ, {0.3f, 1.6f, 0}}, 1.3f},
        {"capsule trigger, sphere", {Kind::CapsuleY, {0.3f, 1.6f, 0}}, {Kind::Sphere, {0.5f, 0, 0}}, 1.4f},
    };
    const float thresholds[] = {0.001f, 0.01f};
    const float tolerance = 2e-3f;
    std::mt19937 rng(1234);
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Make(c.trigger), b = Make(c.solid);
        PairWorld stock(false, a.get(), b.get()), ours(true, a.get(), b.get());
        int compared = 0, meeting = 0;
        const int poses = 300;
        for (int i = 0; i < poses; ++i) {
            const btTransform ta = RandomPose(rng, 0.1f), tb = RandomPose(rng, c.reach);
            const float want = stock.Nearest(ta, tb), got = ours.Nearest(ta, tb);
            bool near = false;
            for (float t : thresholds) near |= std::fabs(want - t) < tolerance || std::fabs(got - t) < tolerance;
            if (near) continue;
            ++compared;
            meeting += want < thresholds[0];
            for (float t : thresholds)
                EXPECT_EQ(want < t, got < t) << "pose " << i << ": Bullet " << want << ", ours " << got << ", at " << t;
        }
        // The table means something only if most poses were compared and both answers occurred.
        EXPECT_GT(compared, poses * 9 / 10);
        EXPECT_GT(meeting, poses / 10);
        EXPECT_LT(meeting, poses * 9 / 10);
    }
}

namespace {

struct SegmentBoxCase {
    const char* name;
    Vec3 a, b, half;
    float distance;
};

} // namespace

// The closed-form distance where the answer is known.
TEST(TriggerOverlapTest, SegmentBoxDistanceInKnownPlaces) {
    const SegmentBoxCase cases[] = {
        {"point above a face", {0, 3, 0}, {0, 3, 0}, {1, 1, 1}, 2},
        {"point inside", {0.2f, 0.1f, 0}, {0.2f, 0.1f, 0}, {1, 1, 1}, 0},
        {"point beyond a corner", {2, 2, 2}, {2, 2, 2}, {1, 1, 1}, std::sqrt(3.0f)},
        {"segment through the box, ends outside", {-5, 0, 0}, {5, 0, 0}, {1, 1, 1}, 0},
        {"segment parallel to a face", {-5, 1.5f, 0}, {5, 1.5f, 0}, {1, 1, 1}, 0.5f},
        {"segment passing an edge diagonally", {-3, 2, 0}, {1, 6, 0}, {1, 1, 1}, std::sqrt(2.0f) * 1.5f},
        {"segment over a corner, nearest in its middle", {3, -1, 2}, {-1, 3, 2}, {1, 1, 1}, 1},
        {"segment ending short of a face", {0, 5, 0}, {0, 2.5f, 0}, {1, 2, 1}, 0.5f},
    };
    for (const SegmentBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(TriggerOverlap::SegmentBoxDistance(c.a, c.b, c.half), c.distance, 1e-5f);
        EXPECT_NEAR(TriggerOverlap::SegmentBoxDistance(c.b, c.a, c.half), c.distance, 1e-5f);
    }
}

namespace {

struct SegmentSegmentCase {
    const char* name;
    Vec3 a0, a1, b0, b1;
    float distance;
};

} // namespace

TEST(TriggerOverlapTest, SegmentSegmentDistanceInKnownPlaces) {
    const SegmentSegmentCase cases[] = {
        {"crossing at right angles, apart in z", {-1, 0, 0}, {1, 0, 0}, {0, -1, 2}, {0, 1, 2}, 2},
        {"crossing", {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, 0},
        {"parallel, overlapping along their length", {0, 0, 0}, {4, 0, 0}, {1, 3, 0}, {6, 3, 0}, 3},
        {"parallel, end to end", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}, 2},
        {"a point and a segment", {0, 2, 0}, {0, 2, 0}, {-1, 0, 0}, {1, 0, 0}, 2},
        {"two points", {0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}, 5},
        {"skew, nearest at an end of one", {0, 0, 0}, {1, 0, 0}, {3, -1, 1}, {3, 1, 1}, std::sqrt(5.0f)},
    };
    for (const SegmentSegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(TriggerOverlap::SegmentSegmentDistance(c.a0, c.a1, c.b0, c.b1), c.distance, 1e-5f);
        EXPECT_NEAR(TriggerOverlap::SegmentSegmentDistance(c.b1, c.b0, c.a1, c.a0), c.distance, 1e-5f);
    }
}
