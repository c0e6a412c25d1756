// Rigid bodies: frozen axes, gravity, poses both ways, collisions with tags
// and contact points, and floors switched off and on.
#include <cmath>
#include <string>

#include "PhysicsTestWorld.h"

using namespace eng;
using namespace physics_test;

namespace {

struct FreezeCase {
    const char* name;
    RigidbodyConstraints constraints;
    bool moves[3];     // x, y, z position changes
    bool rotates;
};

} // namespace

// An impulse and a twist on a floating box: frozen axes hold, free ones move.
TEST_F(PhysicsTest, FrozenAxesHoldUnderAnImpulse) {
    const FreezeCase cases[] = {
        {"nothing frozen", RigidbodyConstraints::None, {true, true, true}, true},
        {"all but x and z position", RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation,
         {true, false, true}, false},
        {"rotations only", RigidbodyConstraints::FreezeRotation, {true, true, true}, false},
        {"everything", RigidbodyConstraints::FreezeAll, {false, false, false}, false},
    };
    for (const FreezeCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject& box = GameObject::Create("Box");
        box.GetTransform().SetPosition({0, 5, 0});
        Rigidbody& rb = Body(box, false);
        Box(box, {1, 1, 1});
        rb.SetConstraints(c.constraints);
        w.Frame(0.02);
        rb.AddForce({2, 3, 4}, ForceMode::Impulse);
        rb.AddTorque({1, 2, 3}, ForceMode::Impulse);
        // A velocity written directly is masked the same way.
        rb.SetVelocity(rb.GetVelocity() + Vec3{0.5f, 0.5f, 0.5f});
        for (int i = 0; i < 25; ++i) w.Frame(0.02);
        const Vec3 p = box.GetTransform().GetPosition();
        const Vec3 start{0, 5, 0};
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(axis);
            EXPECT_EQ(std::fabs(p[axis] - start[axis]) > 0.1f, c.moves[axis]);
            EXPECT_EQ(rb.GetVelocity()[axis] != 0.0f, c.moves[axis]);
        }
        EXPECT_EQ(Angle(box.GetTransform().GetRotation(), Quat::Identity()) > 1.0f, c.rotates);
    }
}

// Constraints change at run time (the goal freezes her, a pin is released).
TEST_F(PhysicsTest, FreezingAMovingBodyStopsItAndReleasingLetsItMove) {
    GameObject& box = Object("Box", {0, 5, 0});
    Rigidbody& rb = Body(box, false);
    Box(box, {1, 1, 1});
    rb.SetVelocity({3, 0, 0});
    Step(5);
    rb.SetConstraints(RigidbodyConstraints::FreezeAll);
    const Vec3 held = box.GetTransform().GetPosition();
    Step(10);
    EXPECT_EQ(box.GetTransform().GetPosition(), held);
    EXPECT_EQ(rb.GetVelocity(), Vec3{});
    rb.SetConstraints(RigidbodyConstraints::None);
    rb.SetUseGravity(true);
    Step(10);
    EXPECT_LT(box.GetTransform().GetPosition().y, held.y - 0.1f);
}

namespace {

struct GravityCase {
    const char* name;
    bool gravityAtStart;
    int switchAtStep;     // -1: never
    bool gravityAfter;
    float minDrop, maxDrop;   // after 50 steps (1 s)
};

} // namespace

TEST_F(PhysicsTest, GravityOnAndOff) {
    const GravityCase cases[] = {
        {"off keeps it still in the air", false, -1, false, 0.0f, 0.0f},
        // Free fall for 1 s: 4.9 m, less Bullet's integration error.
        {"on falls", true, -1, true, 4.5f, 5.2f},
        // Switched off after 0.5 s it keeps its speed: 1.2 + 4.9 * 0.5 = 3.7.
        {"off halfway keeps the velocity", true, 25, false, 3.3f, 4.0f},
        {"on halfway", false, 25, true, 1.0f, 1.4f},
    };
    for (const GravityCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject& ball = GameObject::Create("Ball");
        ball.GetTransform().SetPosition({0, 100, 0});
        Rigidbody& rb = Body(ball, c.gravityAtStart);
        Sphere(ball, 0.5f);
        for (int i = 0; i < 50; ++i) {
            if (i == c.switchAtStep) rb.SetUseGravity(c.gravityAfter);
            w.Frame(0.02);
        }
        const float drop = 100 - ball.GetTransform().GetPosition().y;
        EXPECT_GE(drop, c.minDrop);
        EXPECT_LE(drop, c.maxDrop);
    }
}

TEST_F(PhysicsTest, WorldGravityIsReadableAndChangesFollow) {
    EXPECT_FLOAT_EQ(PhysicsWorld::CurrentGravity().y, -9.81f);
    GameObject& ball = Object("Ball", {0, 10, 0});
    Body(ball);
    Sphere(ball, 0.5f);
    Step();
    physics.SetGravity({0, 9.81f, 0});
    EXPECT_FLOAT_EQ(PhysicsWorld::CurrentGravity().y, 9.81f);
    Step(25);
    EXPECT_GT(ball.GetTransform().GetPosition().y, 10.5f);
}

// Transform writes reach physics before the next step; the solver's poses
// come back after it, for the body and everything under it.
TEST_F(PhysicsTest, TransformWritesTeleportAndPosesComeBack) {
    GameObject& ball = Object("Ball", {0, 10, 0});
    Rigidbody& rb = Body(ball);
    Sphere(ball, 0.5f);
    GameObject& hat = Object("Hat", {0, 1, 0}, &ball);
    Step(10);
    const float fallen = ball.GetTransform().GetPosition().y;
    EXPECT_LT(fallen, 10.0f);
    EXPECT_NEAR(hat.GetTransform().GetPosition().y, fallen + 1, 1e-4f);
    const Vec3 v = rb.GetVelocity();

    ball.GetTransform().SetPosition({5, 20, 0});
    Step();
    EXPECT_NEAR(ball.GetTransform().GetPosition().x, 5, 1e-4f);
    EXPECT_GT(ball.GetTransform().GetPosition().y, 19.5f);
    // The velocity survives the jump (and gravity adds one step's worth).
    EXPECT_NEAR(rb.GetVelocity().y, v.y - 9.81f * 0.02f, 1e-3f);
}

namespace {

struct LandingCase {
    const char* name;
    bool meshFloor;
    float dropHeight;   // of the ball's lowest point above the floor
};

// A 20 x 20 quad at y = 0, two triangles facing up.
std::shared_ptr<Mesh> FloorQuad() {
    auto m = std::make_shared<Mesh>();
    m->positions = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    m->submeshes = {{0, 2, 1, 0, 3, 2}};
    return m;
}

} // namespace

// A ball drops onto a floor tagged "FallFloor": each side hears of the other
// once, with the other's tag, collider, body and contact points.
TEST_F(PhysicsTest, CollisionEnterReportsTheOtherSide) {
    const LandingCase cases[] = {
        {"box floor", false, 1.5f},
        {"mesh floor", true, 1.5f},
        // Set down onto the surface, the ball may never penetrate: the landing
        // must still be reported.
        {"box floor, placed on it", false, 0.0f},
        {"mesh floor, placed on it", true, 0.0f},
        {"box floor, dropped from 5 mm", false, 0.005f},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        GameObject& floor = GameObject::Create("Floor");
        floor.SetTag("FallFloor");
        Collider* floorCollider;
        if (c.meshFloor) {
            auto& mc = floor.AddComponent<MeshCollider>();
            mc.SetMesh(FloorQuad());
            floorCollider = &mc;
        } else {
            floor.GetTransform().SetPosition({0, -0.5f, 0});
            floorCollider = &Box(floor, {20, 1, 20});
        }
        floor.AddComponent<ContactProbe>().m_Log = &lg;
        GameObject& ball = GameObject::Create("Ball");
        ball.SetTag("Player");
        ball.GetTransform().SetPosition({0, 0.5f + c.dropHeight, 0});
        Rigidbody& rb = Body(ball);
        Collider& ballCollider = Sphere(ball, 0.5f);
        ball.AddComponent<ContactProbe>().m_Log = &lg;
        // Long enough to fall, settle and sleep: one enter each, no flicker.
        for (int i = 0; i < 200; ++i) w.Frame(0.02);
        ASSERT_EQ(lg.collisions.size(), 2u);
        const Collision& forFloor = lg.collisions[0];
        const Collision& forBall = lg.collisions[1];
        EXPECT_EQ(forBall.GetTag(), "FallFloor");
        EXPECT_EQ(forBall.collider, floorCollider);
        EXPECT_EQ(forBall.rigidbody, nullptr);
        EXPECT_EQ(forFloor.GetTag(), "Player");
        EXPECT_EQ(forFloor.collider, &ballCollider);
        EXPECT_EQ(forFloor.rigidbody, &rb);
        ASSERT_FALSE(forBall.contacts.empty());
        EXPECT_GT(forBall.contacts[0].normal.y, 0.9f);    // pushes the ball up
        EXPECT_LT(forFloor.contacts[0].normal.y, -0.9f);
        EXPECT_NEAR(forBall.contacts[0].point.y, 0, 0.1f);
        // Reported in the step the floor stopped it, which may leave it a
        // hair above: the solver's contact reaches ahead of the surface.
        EXPECT_LT(forBall.contacts[0].separation, 0.02f);
        EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.5f, 0.05f);
        EXPECT_TRUE(rb.IsSleeping());
    }
}

namespace {

struct HoleCase {
    const char* name;
    std::function<void(GameObject& floor, bool on)> set;
};

} // namespace

// A floor switched off lets the (sleeping) ball on it fall through; switched
// on again it holds the next one.
TEST_F(PhysicsTest, DisabledFloorLetsABodyFallThroughAndHoldsTheNextOnceEnabled) {
    const HoleCase cases[] = {
        {"collider disabled", [](GameObject& f, bool on) { f.GetComponent<BoxCollider>()->SetEnabled(on); }},
        {"object deactivated", [](GameObject& f, bool on) { f.SetActive(on); }},
    };
    for (const HoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        GameObject& floor = GameObject::Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        Box(floor, {6, 1, 6});
        GameObject& first = GameObject::Create("First");
        first.GetTransform().SetPosition({0, 1, 0});
        Rigidbody& firstBody = Body(first);
        Sphere(first, 0.5f);
        for (int i = 0; i < 150; ++i) w.Frame(0.02);
        ASSERT_TRUE(firstBody.IsSleeping());
        ASSERT_NEAR(first.GetTransform().GetPosition().y, 0.5f, 0.05f);

        c.set(floor, false);
        for (int i = 0; i < 25; ++i) w.Frame(0.02);
        EXPECT_LT(first.GetTransform().GetPosition().y, -0.5f);

        c.set(floor, true);
        GameObject& second = GameObject::Create("Second");
        second.GetTransform().SetPosition({0, 2, 0});
        Body(second);
        Sphere(second, 0.5f);
        second.AddComponent<ContactProbe>().m_Log = &lg;
        for (int i = 0; i < 100; ++i) w.Frame(0.02);
        EXPECT_NEAR(second.GetTransform().GetPosition().y, 0.5f, 0.05f);
        EXPECT_EQ(lg.lines, (std::vector<std::string>{"0 Second>hit:Floor"}));
        EXPECT_LT(first.GetTransform().GetPosition().y, -10.0f);
    }
}

// Within one step, trigger callbacks come before collision callbacks.
TEST_F(PhysicsTest, TriggerCallbacksPrecedeCollisionCallbacks) {
    GameObject& floor = Object("Floor", {0, -0.5f, 0});
    Box(floor, {6, 1, 6});
    GameObject& zone = Object("Zone", {0, 0, 0});
    Box(zone, {4, 4, 4}, true);
    GameObject& ball = Object("Ball", {0, 0.49f, 0});
    Body(ball);
    Sphere(ball, 0.5f);
    Probe(ball);
    Step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1 Ball>enter:Zone", "1 Ball>hit:Floor"}));
}

// A collider belongs to the nearest enabled body up its hierarchy; without
// one it stays where it is as a static collider, and rejoins when the body
// comes back.
TEST_F(PhysicsTest, CollidersFollowTheirBodyAndStayBehindWithoutIt) {
    GameObject& floor = Object("Floor", {0, -0.5f, 0});
    Box(floor, {20, 1, 20});
    GameObject& cart = Object("Cart", {0, 5, 0});
    Rigidbody& outer = Body(cart);
    GameObject& seat = Object("Seat", {0, 1, 0}, &cart);
    Rigidbody& inner = Body(seat, false, true);
    GameObject& cushion = Object("Cushion", {0, 0.5f, 0}, &seat);
    Collider& cushionBox = Box(cushion, {1, 0.2f, 1});
    Sphere(cart, 0.5f);
    Step();
    EXPECT_EQ(cushionBox.GetAttachedRigidbody(), &inner);

    // Without the seat's own body the cushion rides on the cart.
    inner.SetEnabled(false);
    EXPECT_EQ(cushionBox.GetAttachedRigidbody(), &outer);
    Step(10);
    const float cartY = cart.GetTransform().GetPosition().y;
    EXPECT_LT(cartY, 5.0f);
    EXPECT_NEAR(cushion.GetTransform().GetPosition().y, cartY + 1.5f, 1e-4f);

    // Without any body the cart's sphere stays put in the air, static.
    outer.SetEnabled(false);
    Step(10);
    EXPECT_NEAR(cart.GetTransform().GetPosition().y, cartY, 1e-5f);
    GameObject& ball = Object("Ball", {0, cartY + 3, 0});
    Body(ball);
    Sphere(ball, 0.25f);
    Probe(ball);
    Step(60);
    // It lands on the cushion, which is static too now.
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, cartY + 1.5f + 0.1f + 0.25f, 0.05f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].ends_with("Ball>hit:Cushion"));

    outer.SetEnabled(true);
    Step(10);
    EXPECT_LT(cart.GetTransform().GetPosition().y, cartY - 0.1f);
}

namespace {

struct ForceCase {
    const char* name;
    ForceMode mode;
    bool beforeFirstStep;   // pushed before the body has reached Bullet
    float expectedSpeed;    // after one step, for 10 along x on a 2 kg body
};

} // namespace

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
    const ForceCase cases[] = {
        {"force", ForceMode::Force, false, 10.0f / 2 * 0.02f},
        {"acceleration", ForceMode::Acceleration, false, 10.0f * 0.02f},
        {"impulse", ForceMode::Impulse, false, 10.0f / 2},
        {"velocity change", ForceMode::VelocityChange, false, 10.0f},
        {"force, new body", ForceMode::Force, true, 10.0f / 2 * 0.02f},
        {"acceleration, new body", ForceMode::Acceleration, true, 10.0f * 0.02f},
        {"impulse, new body", ForceMode::Impulse, true, 10.0f / 2},
        {"velocity change, new body", ForceMode::VelocityChange, true, 10.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject& box = GameObject::Create("Box");
        Rigidbody& rb = Body(box, false);
        rb.SetMass(2);
        Box(box, {1, 1, 1});
        if (!c.beforeFirstStep) w.Frame(0.02);
        rb.AddForce({10, 0, 0}, c.mode);
        w.Frame(0.02);
        EXPECT_NEAR(rb.GetVelocity().x, c.expectedSpeed, 1e-4f);
    }
}

namespace {

struct MovedStaticCase {
    const char* name;
    std::function<void(GameObject& floor, GameObject& zone)> move;
    float ballYAfter;                     // where the ball rests 1 s later
    std::vector<std::string> zoneLines;   // what the zone heard after the move
};

} // namespace

// Static colliders moved by transform while a ball sleeps on the floor: the
// ball wakes when its floor moves, and a trigger moved onto or off it still
// reports (static objects and sleeping bodies skip the narrow phase otherwise).
TEST_F(PhysicsTest, MovingStaticCollidersAroundASleepingBody) {
    const MovedStaticCase cases[] = {
        {"floor lowered", [](GameObject& f, GameObject&) { f.GetTransform().SetPosition({0, -1.5f, 0}); }, -0.5f, {}},
        {"floor moved away sideways", [](GameObject& f, GameObject&) { f.GetTransform().SetPosition({30, -0.5f, 0}); },
         -100.0f, {}},
        {"trigger moved onto the ball", [](GameObject&, GameObject& z) { z.GetTransform().SetPosition({0, 0.5f, 0}); },
         0.5f, {"Zone>enter:Ball"}},
        // A static collider joining physics next to something asleep is tested in its first step.
        {"trigger taken out, moved onto the ball and put back",
         [](GameObject&, GameObject& z) {
             BoxCollider& c = *z.GetComponent<BoxCollider>();
             c.SetEnabled(false);
             z.GetTransform().SetPosition({0, 0.5f, 0});
             c.SetEnabled(true);
         },
         0.5f, {"Zone>enter:Ball"}},
    };
    for (const MovedStaticCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        GameObject& floor = GameObject::Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        Box(floor, {6, 1, 6});
        GameObject& zone = GameObject::Create("Zone");
        zone.GetTransform().SetPosition({0, 0.5f, 20});
        Box(zone, {2, 2, 2}, true);
        zone.AddComponent<ContactProbe>().m_Log = &lg;
        GameObject& ball = GameObject::Create("Ball");
        ball.GetTransform().SetPosition({0, 0.6f, 0});
        Rigidbody& rb = Body(ball);
        Sphere(ball, 0.5f);
        for (int i = 0; i < 150; ++i) w.Frame(0.02);
        ASSERT_TRUE(rb.IsSleeping());
        c.move(floor, zone);
        for (int i = 0; i < 50; ++i) w.Frame(0.02);
        const float y = ball.GetTransform().GetPosition().y;
        if (c.ballYAfter < -50) EXPECT_LT(y, -1.0f);
        else EXPECT_NEAR(y, c.ballYAfter, 0.05f);
        std::vector<std::string> lines;
        for (const auto& l : lg.lines) lines.push_back(l.substr(l.find(' ') + 1));
        EXPECT_EQ(lines, c.zoneLines);
        if (c.zoneLines.empty()) continue;
        // And moved off it again, while the ball still sleeps.
        lg.lines.clear();
        zone.GetTransform().SetPosition({0, 0.5f, 20});
        w.Frame(0.02);
        EXPECT_EQ(lg.lines, (std::vector<std::string>{"0 Zone>exit:Ball"}));
    }
}

// A fast body that the solver stops against a post is in contact from that
// step on, however near the step's end leaves the two: stopped a hair short
// of the post (the solver's contact reaches ahead of the surface) or already
// bounced clear, the collision is reported in the step that changed the
// body's motion, once, with the contact points the solver used. A frozen
// capsule post (a standing bowling pin) and a static box alike, from starting
// gaps spread over one step's travel, so the steps end at every distance.
TEST_F(PhysicsTest, CollisionIsReportedInTheStepThatStoppedTheBody) {
    for (const bool frozenPin : {false, true}) {
        for (int k = 0; k < 20; ++k) {
            const float gap = 1.0f + 0.015f * float(k);   // one step at 15 u/s is 0.3
            SCOPED_TRACE(std::string(frozenPin ? "frozen pin" : "static box") + ", gap " + std::to_string(gap));
            World w;
            w.AddSystem(std::make_unique<PhysicsWorld>());
            ContactLog lg;
            GameObject& post = GameObject::Create("Post");
            if (frozenPin) {
                post.GetTransform().SetPosition({0.05f, -0.8f, 0.3f + gap + 0.125f});
                auto& cap = post.AddComponent<CapsuleCollider>();
                cap.SetRadius(0.125f);
                cap.SetHeight(0.8f);
                cap.SetCenter({0, 0.4f, 0});
                Body(post, false).SetConstraints(RigidbodyConstraints::FreezeAll);
            } else {
                post.GetTransform().SetPosition({0, 0, 0.3f + gap + 0.25f});
                Box(post, {2, 2, 0.5f});
            }
            GameObject& ball = GameObject::Create("Ball");
            Rigidbody& rb = Body(ball, false);
            rb.SetMass(5);
            rb.SetContinuousDetection(true);
            Sphere(ball, 0.3f);
            ball.AddComponent<ContactProbe>().m_Log = &lg;
            w.Frame(0.02);
            rb.SetVelocity({0, 0, 15});
            int stoppedAt = -1, reportedAt = -1;
            for (int step = 1; step <= 20; ++step) {
                lg.step = step;
                w.Frame(0.02);
                if (stoppedAt < 0 && rb.GetVelocity().z < 7.5f) stoppedAt = step;
                if (reportedAt < 0 && !lg.lines.empty()) reportedAt = step;
            }
            ASSERT_GT(stoppedAt, 0) << "the post never stopped the ball";
            EXPECT_EQ(reportedAt, stoppedAt);
            EXPECT_EQ(lg.lines.size(), 1u);
            ASSERT_FALSE(lg.collisions.empty());
            EXPECT_FALSE(lg.collisions[0].contacts.empty());
        }
    }
}
