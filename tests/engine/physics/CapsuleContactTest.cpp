// Capsules against boxes: where they rest, and the contact they report, for
// the cases the capsule-box test answers itself (an end of the capsule over a
// face of the box) with either object first in the pair.
#include "PhysicsTestWorld.h"

using namespace eng;
using namespace physics_test;

namespace {

constexpr float Radius = 0.25f, Height = 1.2f, HalfSegment = Height * 0.5f - Radius;

struct RestCase {
    const char* name;
    Quat floorRotation;
    int direction;           // the capsule's axis in its object's space
    Vec3 capsuleEuler;       // the capsule object's rotation, held by frozen rotation
    bool floorJoinsLater;    // the floor enters physics after the capsule
};

} // namespace

// A capsule placed 1 cm into a box's face touches it once, with that face's
// normal and a contact under its lower end, and comes to rest with that end's
// sphere on the face: pushed out, neither sinking nor hovering.
TEST_F(PhysicsTest, CapsuleStandsOnBoxFace) {
    const RestCase cases[] = {
        {"upright on a level floor", Quat::Identity(), 1, {}, false},
        {"upright, floor joins after the capsule", Quat::Identity(), 1, {}, true},
        {"upright on a floor sloping 15 degrees", Quat::Euler(0, 0, 15), 1, {}, false},
        {"lying along z, tilted 30 degrees", Quat::Identity(), 2, {30, 0, 0}, false},
        {"upright, floor turned about y and sloping", Quat::Euler(10, 40, 0), 1, {}, true},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        const Vec3 up = c.floorRotation * Vec3{0, 1, 0};
        const Vec3 top = up * 0.5f;   // centre of the floor's top face

        GameObject& capsule = GameObject::Create("Capsule");
        const Quat rotation = Quat::Euler(c.capsuleEuler);
        Vec3 axis{0, 0, 0};
        (c.direction == 0 ? axis.x : c.direction == 1 ? axis.y : axis.z) = 1;
        axis = rotation * axis;
        const float towardsUp = Dot(axis, up) > 0 ? 1.0f : -1.0f;
        // The lower end's sphere 1 cm into the face.
        capsule.GetTransform().SetPositionAndRotation(top + up * (Radius - 0.01f) + axis * (HalfSegment * towardsUp),
                                                      rotation);
        Rigidbody& body = capsule.AddComponent<Rigidbody>();
        body.SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto& shape = capsule.AddComponent<CapsuleCollider>();
        shape.SetRadius(Radius);
        shape.SetHeight(Height);
        shape.SetDirection(c.direction);
        capsule.AddComponent<ContactProbe>().m_Log = &lg;

        auto addFloor = [&] {
            GameObject& floor = GameObject::Create("Floor");
            floor.GetTransform().SetRotation(c.floorRotation);
            Box(floor, {4, 1, 4});
        };
        if (!c.floorJoinsLater) addFloor();
        for (int step = 1; step <= 60; ++step) {
            lg.step = step;
            w.Frame(0.02);
            if (step == 1 && c.floorJoinsLater) addFloor();
        }

        ASSERT_EQ(lg.collisions.size(), 1u);
        EXPECT_EQ(lg.collisions[0].GetGameObject().GetName(), "Floor");
        ASSERT_FALSE(lg.collisions[0].contacts.empty());
        const ContactPoint& contact = lg.collisions[0].contacts[0];
        EXPECT_GT(Dot(contact.normal, up), 0.999f);
        const Vec3 lowerEnd = capsule.GetTransform().GetPosition() - axis * (HalfSegment * towardsUp);
        EXPECT_NEAR(Dot(lowerEnd - top, up), Radius, 0.01f);
        // The contact lies under the lower end, on the face.
        const Vec3 foot = lowerEnd - up * Radius;
        EXPECT_LT(Distance(contact.point - up * Dot(contact.point - foot, up), foot), 0.01f);
        EXPECT_LT(body.GetVelocity().Length(), 0.05f);
    }
}

// A box placed 1 cm into the upper end of a static upright capsule touches it
// with the normal pointing from the capsule up into the box, and rests there.
TEST_F(PhysicsTest, BoxRestsOnCapsuleEnd) {
    GameObject& post = Object("Post", {0, 0.5f, 0});
    auto& shape = post.AddComponent<CapsuleCollider>();
    shape.SetRadius(Radius);
    shape.SetHeight(1.0f);   // top at 1.0
    GameObject& crate = Object("Crate", {0, 1.29f, 0});
    Body(crate).SetConstraints(RigidbodyConstraints::FreezeRotation);
    Box(crate, {0.6f, 0.6f, 0.6f});
    Probe(crate);
    Step(60);

    ASSERT_EQ(LinesOf("Crate"), std::vector<std::string>{"Crate>hit:Post"});
    ASSERT_FALSE(log.collisions[0].contacts.empty());
    EXPECT_GT(log.collisions[0].contacts[0].normal.y, 0.999f);
    EXPECT_NEAR(crate.GetTransform().GetPosition().y, 1.3f, 0.01f);
}
