// Colliders: shape changes at run time, scale, compound bodies, settings
// declared for data files, bad mesh data and debug lines.
#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsDebugDraw.h"

#include "PhysicsTestWorld.h"

using namespace eng;
using namespace physics_test;

namespace {

struct WidenCase {
    const char* name;
    float radiusBefore;
    std::function<void(CapsuleCollider&)> change;
    std::vector<std::string> expected;
};

} // namespace

// Her capsule beside a trigger whose near face is 0.45 from her axis: the
// goal's fit-dependent radius decides whether she meets it.
TEST_F(PhysicsTest, ChangedCapsuleMeetsWhatTheOldOneMissed) {
    const WidenCase cases[] = {
        {"widened from 0.3 to 0.546", 0.3f, [](CapsuleCollider& c) { c.SetRadius(0.546f); }, {"3 Pin>enter:Runner"}},
        {"narrowed from 0.3 to 0.21", 0.3f, [](CapsuleCollider& c) { c.SetRadius(0.21f); }, {}},
        {"narrowed from 0.546 to 0.3 leaves", 0.546f, [](CapsuleCollider& c) { c.SetRadius(0.3f); },
         {"1 Pin>enter:Runner", "3 Pin>exit:Runner"}},
        // The object's scale scales its colliders.
        {"object scaled 2x sideways", 0.3f,
         [](CapsuleCollider& c) { c.GetTransform().SetLocalScale({2, 1, 2}); }, {"3 Pin>enter:Runner"}},
        // The capsule lying along x reaches its full half length (0.8) sideways.
        {"turned to lie along x", 0.3f, [](CapsuleCollider& c) { c.SetDirection(0); }, {"3 Pin>enter:Runner"}},
    };
    for (const WidenCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        GameObject& pin = GameObject::Create("Pin");
        pin.GetTransform().SetPosition({0.65f, 0.8f, 0});
        Box(pin, {0.4f, 0.4f, 0.4f}, true);
        pin.AddComponent<ContactProbe>().m_Log = &lg;
        GameObject& runner = GameObject::Create("Runner");
        Body(runner, false).SetConstraints(RigidbodyConstraints::FreezeAll);
        auto& capsule = runner.AddComponent<CapsuleCollider>();
        capsule.SetRadius(c.radiusBefore);
        capsule.SetHeight(1.6f);
        capsule.SetCenter({0, 0.8f, 0});
        for (int step = 1; step <= 4; ++step) {
            if (step == 3) c.change(capsule);
            lg.step = step;
            w.Frame(0.02);
        }
        EXPECT_EQ(lg.lines, c.expected);
    }
}

// Two solid colliders on one body (one on a child object): each contact
// names the collider that touched, and the child moves with the body.
TEST_F(PhysicsTest, BodyWithSeveralCollidersReportsTheOneThatTouched) {
    GameObject& floor = Object("Floor", {0, -0.5f, 0});
    Box(floor, {20, 1, 20});
    Probe(floor);
    GameObject& cart = Object("Cart", {0, 1, 0});
    Rigidbody& rb = Body(cart);
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    Box(cart, {1, 0.5f, 1});
    GameObject& wheel = Object("Wheel", {0, -0.6f, 0}, &cart);
    SphereCollider& wheelCollider = Sphere(wheel, 0.25f);
    Step(100);
    ASSERT_EQ(log.collisions.size(), 1u);
    EXPECT_EQ(log.collisions[0].collider, &wheelCollider);
    EXPECT_EQ(log.collisions[0].rigidbody, &rb);
    // Resting on the wheel: floor top 0, wheel radius 0.25 at -0.6 below the cart.
    EXPECT_NEAR(cart.GetTransform().GetPosition().y, 0.85f, 0.05f);
    EXPECT_NEAR(wheel.GetTransform().GetPosition().y, 0.25f, 0.05f);
    // A child collider moved within its body moves the body's shape.
    wheel.GetTransform().SetLocalPosition({0, -1.1f, 0});
    Step(50);
    EXPECT_NEAR(cart.GetTransform().GetPosition().y, 1.35f, 0.05f);
}

// Thin boxes (a wall's 0.05-deep front check) keep their size: Bullet's
// margin would otherwise swallow them.
TEST_F(PhysicsTest, ThinTriggerBoxStillDetects) {
    GameObject& front = Object("Front", {0, 1, 0});
    Box(front, {0.4f, 2, 0.05f}, true);
    Probe(front);
    GameObject& probe = Object("Probe", {0, 1, 0.33f});
    Body(probe, false, true);
    Box(probe, {0.6f, 1.6f, 0.6f}, true);
    Step();
    probe.GetTransform().SetPosition({0, 1, 0.28f});
    Step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"2 Front>enter:Probe"}));
}

// Settings declared for data files: a template's colliders and body are
// copied whole by Instantiate, and the types are found by name.
TEST_F(PhysicsTest, SettingsAreDeclaredForDataFilesAndCopies) {
    RegisterPhysicsComponents();
    for (const char* type : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"})
        EXPECT_NE(ComponentType::Find(type), nullptr) << type;
    const ComponentType* capsuleType = ComponentType::Find("CapsuleCollider");
    for (const char* setting : {"m_Center", "m_IsTrigger", "m_Radius", "m_Height", "m_Direction"})
        EXPECT_NE(capsuleType->FindSetting(setting), nullptr) << setting;

    GameObject& proto = Object("Proto", {});
    Rigidbody& rb = proto.AddComponent<Rigidbody>();
    rb.SetMass(5);
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb.SetUseGravity(false);
    auto& cap = proto.AddComponent<CapsuleCollider>();
    cap.SetRadius(0.3f);
    cap.SetHeight(1.6f);
    cap.SetCenter({0, 0.8f, 0});
    cap.SetDirection(2);
    cap.SetIsTrigger(true);
    GameObject& copy = GameObject::Instantiate(proto);
    const Rigidbody* crb = copy.GetComponent<Rigidbody>();
    const CapsuleCollider* ccap = copy.GetComponent<CapsuleCollider>();
    ASSERT_TRUE(crb && ccap);
    EXPECT_EQ(crb->GetMass(), 5.0f);
    EXPECT_EQ(crb->GetConstraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(crb->GetUseGravity());
    EXPECT_EQ(ccap->GetRadius(), 0.3f);
    EXPECT_EQ(ccap->GetHeight(), 1.6f);
    EXPECT_EQ(ccap->GetCenter(), (Vec3{0, 0.8f, 0}));
    EXPECT_EQ(ccap->GetDirection(), 2);
    EXPECT_TRUE(ccap->IsTrigger());
    Step();
    EXPECT_TRUE(ccap->IsInPhysicsWorld());
}

namespace {

struct BadMeshCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    const char* message;
};

} // namespace

TEST_F(PhysicsTest, UnusableMeshIsReportedAndStaysOutOfPhysics) {
    auto outOfRange = std::make_shared<Mesh>();
    outOfRange->positions = {{0, 0, 0}, {1, 0, 0}};
    outOfRange->submeshes = {{0, 1, 7}};
    const BadMeshCase cases[] = {
        {"no mesh", nullptr, "has no mesh"},
        {"indices out of range", outOfRange, "out of range"},
    };
    for (const BadMeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        GameObject& g = GameObject::Create("Ground");
        g.AddComponent<MeshCollider>().SetMesh(c.mesh);
        w.Frame(0.02);
        EXPECT_TRUE(capture.Contains(c.message)) << capture.Text();
        EXPECT_TRUE(capture.Contains("Ground"));
        std::vector<DebugLine> lines;
        w.GetSystem<PhysicsWorld>()->CollectDebugLines(lines);
        EXPECT_TRUE(lines.empty());
    }
}

TEST_F(PhysicsTest, DebugLinesOutlineEachColliderInWorldSpace) {
    GameObject& gate = Object("Gate", {10, 0, 0});
    Box(gate, {2, 4, 6}, true);
    GameObject& ball = Object("Ball", {0, 5, 0});
    Body(ball, false);
    Sphere(ball, 1);
    Step();
    std::vector<DebugLine> lines;
    physics.CollectDebugLines(lines);
    int boxLines = 0;
    for (const DebugLine& l : lines) {
        if (l.from.x < 5) {
            EXPECT_NEAR(Distance(l.from, {0, 5, 0}), 1.0f, 1e-3f);
            EXPECT_GT(l.color.r, l.color.g);   // a dynamic body's colour
            continue;
        }
        ++boxLines;
        for (const Vec3& p : {l.from, l.to}) {
            EXPECT_NEAR(std::fabs(p.x - 10), 1, 1e-3f);
            EXPECT_NEAR(std::fabs(p.y), 2, 1e-3f);
            EXPECT_NEAR(std::fabs(p.z), 3, 1e-3f);
        }
        EXPECT_GT(l.color.g, l.color.r);   // triggers are green
    }
    EXPECT_EQ(boxLines, 12);

    std::vector<DrawVertex> strips;
    PhysicsDebugDrawable::AppendStrips(lines, {0, 0, -20}, 0.01f, strips);
    EXPECT_EQ(strips.size(), lines.size() * 6);
}

namespace {

// Records what a drawable submits.
class RecordingContext : public DrawContext {
public:
    std::vector<DrawBatchDesc> batches;
    Mat4 viewProjection;
    void Submit(const DrawBatchDesc& batch) override { batches.push_back(batch); }
    const Mat4& ViewProjection() const override { return viewProjection; }
    Vec3 CameraPosition() const override { return {0, 2, -10}; }
    const Camera* GetCamera() const override { return nullptr; }
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 2340; }
};

} // namespace

// The drawable draws only while debug drawing is on, over the scene.
TEST_F(PhysicsTest, DebugDrawableSubmitsOnlyWhenSwitchedOn) {
    GameObject& gate = Object("Gate", {});
    Box(gate, {1, 1, 1}, true);
    Step();
    PhysicsDebugDrawable drawable;
    RecordingContext ctx;
    drawable.Draw(ctx);
    EXPECT_TRUE(ctx.batches.empty());

    physics.SetDebugDraw(true);
    drawable.Draw(ctx);
    ASSERT_EQ(ctx.batches.size(), 1u);
    EXPECT_EQ(ctx.batches[0].vertexCount, 12u * 6u);
    EXPECT_FALSE(ctx.batches[0].depthTest);
}
