// Trigger enter and exit: timing, pairing, forgetting on disable, receivers,
// and which kinds of collider pairs raise events at all.
#include "engine/core/Log.h"

#include "PhysicsTestWorld.h"

using namespace eng;
using namespace physics_test;

namespace {

struct PathCase {
    const char* name;
    std::vector<float> xs;               // the ball's x before each step (teleported by transform)
    std::vector<std::string> expected;   // the ball's and the gate's lines
};

} // namespace

// A 2-unit trigger at the origin; a ball of radius 0.5 without gravity is
// moved by writing its transform before each step.
TEST_F(PhysicsTest, TriggerEnterAndExitFollowTheBallsPath) {
    const PathCase cases[] = {
        // An exit that never comes after a jump would leave the pair open forever.
        {"walks in and out", {-3, -1, 0, 1, 3}, {"2 Gate>enter:Ball", "2 Ball>enter:Gate", "5 Gate>exit:Ball", "5 Ball>exit:Gate"}},
        // Discrete steps: a jump across the volume never touches it.
        {"teleported across within one step", {-3, 3, -3}, {}},
        {"teleported 1 km away and back", {0, 1000, 0},
         {"1 Gate>enter:Ball", "1 Ball>enter:Gate", "2 Gate>exit:Ball", "2 Ball>exit:Gate", "3 Gate>enter:Ball",
          "3 Ball>enter:Gate"}},
        {"teleported inside for a single step", {-3, 0, 3},
         {"2 Gate>enter:Ball", "2 Ball>enter:Gate", "3 Gate>exit:Ball", "3 Ball>exit:Gate"}},
        {"re-enters", {0, 3, 0.5f, 3},
         {"1 Gate>enter:Ball", "1 Ball>enter:Gate", "2 Gate>exit:Ball", "2 Ball>exit:Gate", "3 Gate>enter:Ball",
          "3 Ball>enter:Gate", "4 Gate>exit:Ball", "4 Ball>exit:Gate"}},
        // Moving about inside must not re-enter.
        {"moves about inside", {0, 0.4f, -0.4f, 0, 0.2f}, {"1 Gate>enter:Ball", "1 Ball>enter:Gate"}},
        // Surfaces 0.05 apart: near is not touching.
        {"stops just short", {-1.55f, -1.55f}, {}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        auto& phys = w.AddSystem(std::make_unique<PhysicsWorld>());
        (void)phys;
        ContactLog lg;
        GameObject& gate = GameObject::Create("Gate");
        Box(gate, {2, 2, 2}, true);
        gate.AddComponent<ContactProbe>().m_Log = &lg;
        GameObject& ball = GameObject::Create("Ball");
        ball.GetTransform().SetPosition({c.xs[0], 0, 0});
        Body(ball, false);
        Sphere(ball, 0.5f);
        ball.AddComponent<ContactProbe>().m_Log = &lg;
        for (float x : c.xs) {
            ball.GetTransform().SetPosition({x, 0, 0});
            ++lg.step;
            w.Frame(0.02);
        }
        EXPECT_EQ(lg.lines, c.expected);
    }
}

namespace {

struct ForgetCase {
    const char* name;
    std::function<void(GameObject& gate, GameObject& ball)> leave, back;
};

} // namespace

// Leaving physics while touching sends no exit; coming back while still
// overlapping gives exactly one fresh enter.
TEST_F(PhysicsTest, LeavingPhysicsWhileTouchingSendsNoExitAndReturningEntersOnce) {
    const ForgetCase cases[] = {
        {"trigger collider disabled",
         [](GameObject& g, GameObject&) { g.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](GameObject& g, GameObject&) { g.GetComponent<BoxCollider>()->SetEnabled(true); }},
        {"ball collider disabled",
         [](GameObject&, GameObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); },
         [](GameObject&, GameObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(true); }},
        {"trigger object deactivated", [](GameObject& g, GameObject&) { g.SetActive(false); },
         [](GameObject& g, GameObject&) { g.SetActive(true); }},
        {"ball object deactivated", [](GameObject&, GameObject& b) { b.SetActive(false); },
         [](GameObject&, GameObject& b) { b.SetActive(true); }},
        // Off and on again before any step: still a new pair.
        {"disabled and re-enabled between two steps",
         [](GameObject& g, GameObject&) {
             g.GetComponent<BoxCollider>()->SetEnabled(false);
             g.GetComponent<BoxCollider>()->SetEnabled(true);
         },
         nullptr},
    };
    for (const ForgetCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        GameObject& gate = GameObject::Create("Gate");
        Box(gate, {2, 2, 2}, true);
        gate.AddComponent<ContactProbe>().m_Log = &lg;
        GameObject& ball = GameObject::Create("Ball");
        Body(ball, false);
        Sphere(ball, 0.5f);
        ball.AddComponent<ContactProbe>().m_Log = &lg;
        w.Frame(0.02);
        ASSERT_EQ(lg.lines.size(), 2u);
        lg.lines.clear();

        c.leave(gate, ball);
        w.Frame(0.02);
        w.Frame(0.02);
        if (c.back) {
            EXPECT_TRUE(lg.lines.empty());
            c.back(gate, ball);
            w.Frame(0.02);
        }
        w.Frame(0.02);
        // The returning collider registers anew, so the pair's order may change.
        std::sort(lg.lines.begin(), lg.lines.end());
        EXPECT_EQ(lg.lines, (std::vector<std::string>{"0 Ball>enter:Gate", "0 Gate>enter:Ball"}));
    }
}

TEST_F(PhysicsTest, DestroyingATouchingObjectSendsNoExit) {
    GameObject& gate = Object("Gate", {});
    Box(gate, {2, 2, 2}, true);
    Probe(gate);
    GameObject& ball = Object("Ball", {});
    Body(ball, false);
    Sphere(ball, 0.5f);
    Probe(ball);
    Step();
    GameObject::Destroy(gate);
    Step(3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1 Gate>enter:Ball", "1 Ball>enter:Gate"}));
}

namespace {

struct ReceiverCase {
    const char* name;
    bool pushCheckHasOwnBody;
    bool moveByVelocity;
    std::vector<std::string> firstStepLines;   // the step the push check first meets the food
};

} // namespace

// A runner whose child trigger reaches ahead of her: the trigger follows her
// body every step, and its events reach the trigger's object, plus her root
// unless the trigger has a body of its own.
TEST_F(PhysicsTest, ChildTriggerFollowsItsMovingBody) {
    const ReceiverCase cases[] = {
        {"own kinematic body, moved by transform", true, false, {"Food>enter:PushCheck", "PushCheck>enter:Food"}},
        {"own kinematic body, moved by velocity", true, true, {"Food>enter:PushCheck", "PushCheck>enter:Food"}},
        {"no body of its own, moved by transform", false, false,
         {"Food>enter:PushCheck", "PushCheck>enter:Food", "Runner>enter:Food"}},
    };
    for (const ReceiverCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        GameObject& food = GameObject::Create("Food");
        food.GetTransform().SetPosition({0, 0.7f, 6});
        Sphere(food, 0.4f, true);
        food.AddComponent<ContactProbe>().m_Log = &lg;

        GameObject& runner = GameObject::Create("Runner");
        Rigidbody& body = Body(runner, false);
        body.SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto& capsule = runner.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.6f);
        capsule.SetCenter({0, 0.8f, 0});
        runner.AddComponent<ContactProbe>().m_Log = &lg;
        GameObject& push = GameObject::Create("PushCheck", &runner.GetTransform());
        Box(push, {0.6f, 1.6f, 0.6f}, true, {0, 0.8f, 0.4f});
        if (c.pushCheckHasOwnBody) Body(push, false, true);
        push.AddComponent<ContactProbe>().m_Log = &lg;

        float zAtFirstEnter = -1;
        push.GetComponent<ContactProbe>()->onTriggerEnter = [&](Collider& other) {
            if (other.GetGameObject().GetName() == "Food" && zAtFirstEnter < 0)
                zAtFirstEnter = runner.GetTransform().GetPosition().z;
        };
        if (c.moveByVelocity) body.SetVelocity({0, 0, 10});
        for (int i = 1; i <= 40; ++i) {
            if (!c.moveByVelocity) runner.GetTransform().SetPosition({0, 0, 0.2f * float(i)});
            ++lg.step;
            w.Frame(0.02);
        }
        // Lines about the food in the step of the push check's first enter.
        std::string firstStep;
        for (const auto& l : lg.lines)
            if (l.ends_with("PushCheck>enter:Food")) {
                firstStep = l.substr(0, l.find(' '));
                break;
            }
        ASSERT_FALSE(firstStep.empty());
        std::vector<std::string> lines;
        for (const auto& l : lg.lines)
            if (l.starts_with(firstStep + " ") && l.find("Food") != std::string::npos) lines.push_back(l.substr(l.find(' ') + 1));
        EXPECT_EQ(lines, c.firstStepLines);
        // The box's front face (z + 0.7) reaches the food's near side (5.6) once
        // z passes 4.9; contacts are taken before the step moves her, so a
        // velocity-driven runner reads one step further on in the callback.
        EXPECT_GT(zAtFirstEnter, 4.9f);
        EXPECT_LE(zAtFirstEnter, 4.9f + 0.4f + 1e-3f);
        // Her own capsule reaches only 0.3 ahead and meets the food later.
        bool capsuleMet = false;
        for (const auto& l : lg.lines)
            if (l.ends_with("Food>enter:Runner")) {
                capsuleMet = true;
                EXPECT_GT(std::stoi(l), std::stoi(firstStep));
            }
        EXPECT_TRUE(capsuleMet);
    }
}

// Both sides of a pair hear of it in the same step, even when the first
// side's handler switches the other side off.
TEST_F(PhysicsTest, APairThatBeganIsDeliveredToBothSides) {
    GameObject& goal = Object("Goal", {});
    Box(goal, {2, 2, 2}, true);
    Probe(goal).onTriggerEnter = [&](Collider&) { goal.SetActive(false); };
    GameObject& ball = Object("Ball", {});
    Body(ball, false);
    Sphere(ball, 0.5f);
    Probe(ball);
    Step(3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1 Goal>enter:Ball", "1 Ball>enter:Goal"}));
}

namespace {

enum class Kind { StaticSolid, StaticTrigger, DynamicSolid, DynamicTrigger, KinematicSolid, KinematicTrigger };

struct KindCase {
    Kind a, b;
    const char* expectedA;   // what A's object hears: "" (nothing), "enter" or "hit"
};

} // namespace

// Which pairs raise events: a trigger pair needs a body on some side; a solid
// pair needs a dynamic body on some side.
TEST_F(PhysicsTest, EventsDependOnTheKindsOfBothSides) {
    const KindCase cases[] = {
        {Kind::StaticTrigger, Kind::StaticTrigger, ""},
        {Kind::StaticTrigger, Kind::StaticSolid, ""},   // a trigger never meets the static floor
        {Kind::StaticSolid, Kind::StaticSolid, ""},
        {Kind::StaticTrigger, Kind::DynamicSolid, "enter"},
        {Kind::StaticTrigger, Kind::KinematicSolid, "enter"},
        {Kind::StaticTrigger, Kind::KinematicTrigger, "enter"},
        {Kind::DynamicTrigger, Kind::StaticSolid, "enter"},
        {Kind::DynamicTrigger, Kind::DynamicTrigger, "enter"},
        {Kind::StaticSolid, Kind::DynamicSolid, "hit"},
        {Kind::DynamicSolid, Kind::DynamicSolid, "hit"},
        {Kind::KinematicSolid, Kind::DynamicSolid, "hit"},
        {Kind::KinematicSolid, Kind::StaticSolid, ""},
        {Kind::KinematicSolid, Kind::KinematicSolid, ""},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kinds " << int(c.a) << " and " << int(c.b));
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        auto make = [&](const char* name, Kind k, float x) -> GameObject& {
            GameObject& g = GameObject::Create(name);
            g.GetTransform().SetPosition({x, 0, 0});
            const bool trigger = k == Kind::StaticTrigger || k == Kind::DynamicTrigger || k == Kind::KinematicTrigger;
            if (k == Kind::DynamicSolid || k == Kind::DynamicTrigger) Body(g, false);
            if (k == Kind::KinematicSolid || k == Kind::KinematicTrigger) Body(g, false, true);
            Box(g, {1, 1, 1}, trigger);
            g.AddComponent<ContactProbe>().m_Log = &lg;
            return g;
        };
        make("A", c.a, 0);
        make("B", c.b, 0.8f);
        w.Frame(0.02);
        const std::string want = c.expectedA;
        std::vector<std::string> expected;
        if (!want.empty()) expected = {"0 A>" + want + ":B", "0 B>" + want + ":A"};
        EXPECT_EQ(lg.lines, expected);
    }
}

// The collision matrix keeps layers apart, and can bring them back together.
TEST_F(PhysicsTest, LayerMatrixDecidesWhichLayersMeet) {
    const int sensors = 9, actors = 8;
    GameObject& gate = Object("Gate", {});
    gate.SetLayer(sensors);
    Box(gate, {2, 2, 2}, true);
    Probe(gate);
    GameObject& ball = Object("Ball", {});
    ball.SetLayer(actors);
    Body(ball, false);
    Sphere(ball, 0.5f);
    physics.SetLayerCollision(sensors, actors, false);
    EXPECT_FALSE(physics.GetLayerCollision(actors, sensors));
    Step(2);
    EXPECT_TRUE(log.lines.empty());

    physics.SetLayerCollision(sensors, actors, true);
    Step();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"3 Gate>enter:Ball"}));

    // Moving the ball to a layer the sensors ignore ends the contact.
    physics.SetLayerCollision(sensors, 10, false);
    ball.SetLayer(10);
    Step();
    EXPECT_EQ(log.lines.back(), "4 Gate>exit:Ball");
}

TEST_F(PhysicsTest, UnknownLayerNameIsReportedAndIgnored) {
    LogCapture capture;
    physics.SetLayerCollision("NoSuchLayer", "Default", false);
    EXPECT_TRUE(capture.Contains("NoSuchLayer"));
    EXPECT_TRUE(physics.GetLayerCollision(0, 0));
}

namespace {

struct SleepInsideCase {
    const char* name;
    std::function<void(GameObject& ball, Rigidbody& rb)> disturb;   // after the ball fell asleep in the zone
    std::vector<std::string> after;                                 // the zone's lines from then on
};

} // namespace

// A ball comes to rest inside a trigger and falls asleep: the pair stays
// touching while nothing is tested (no exit, no second enter), and leaves
// with one exit when the ball is woken and goes.
TEST_F(PhysicsTest, ABodyAsleepInATriggerStaysInsideUntilItLeaves) {
    const SleepInsideCase cases[] = {
        {"left alone", [](GameObject&, Rigidbody&) {}, {}},
        {"woken in place", [](GameObject&, Rigidbody& rb) { rb.WakeUp(); }, {}},
        {"pushed out", [](GameObject&, Rigidbody& rb) { rb.AddForce({0, 0, 12}, ForceMode::VelocityChange); },
         {"Zone>exit:Ball"}},
        {"teleported out", [](GameObject& b, Rigidbody&) { b.GetTransform().SetPosition({0, 0.5f, 40}); },
         {"Zone>exit:Ball"}},
    };
    for (const SleepInsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        ContactLog lg;
        GameObject& floor = GameObject::Create("Floor");
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        Box(floor, {8, 1, 100});
        GameObject& zone = GameObject::Create("Zone");
        zone.GetTransform().SetPosition({0, 1, 0});
        Box(zone, {3, 2, 3}, true);
        zone.AddComponent<ContactProbe>().m_Log = &lg;
        GameObject& ball = GameObject::Create("Ball");
        ball.GetTransform().SetPosition({0, 0.6f, 0});
        Rigidbody& rb = Body(ball);
        Sphere(ball, 0.5f);
        for (int i = 0; i < 150; ++i) w.Frame(0.02);
        ASSERT_TRUE(rb.IsSleeping());
        std::vector<std::string> before;
        for (const auto& l : lg.lines) before.push_back(l.substr(l.find(' ') + 1));
        EXPECT_EQ(before, (std::vector<std::string>{"Zone>enter:Ball"}));
        lg.lines.clear();
        c.disturb(ball, rb);
        for (int i = 0; i < 100; ++i) w.Frame(0.02);
        std::vector<std::string> after;
        for (const auto& l : lg.lines) after.push_back(l.substr(l.find(' ') + 1));
        EXPECT_EQ(after, c.after);
    }
}

// Many pairs begin and end together and one by one (the touching set grows
// past its first capacity and loses most of its entries again): each pair
// gets exactly one enter and, once apart, exactly one exit.
TEST_F(PhysicsTest, ManyPairsEnterAndLeaveOnceEach) {
    constexpr int Zones = 120;
    std::vector<GameObject*> balls;
    for (int i = 0; i < Zones; ++i) {
        GameObject& zone = Object("Zone" + std::to_string(i), {float(i) * 3, 0, 0});
        Box(zone, {1, 1, 1}, true);
        GameObject& ball = Object("Ball" + std::to_string(i), {float(i) * 3, 0, 50});
        Body(ball, false, true);
        Sphere(ball, 0.3f);
        Probe(ball);
        balls.push_back(&ball);
    }
    GameObject& runner = Object("Runner", {-3, 0, -20});
    Body(runner, false, true);
    Sphere(runner, 0.3f);
    Probe(runner);
    Step();
    EXPECT_TRUE(log.lines.empty());
    // All balls into their zones at once, then out again at once.
    for (int i = 0; i < Zones; ++i) balls[std::size_t(i)]->GetTransform().SetPosition({float(i) * 3, 0, 0});
    Step();
    for (int i = 0; i < Zones; ++i) balls[std::size_t(i)]->GetTransform().SetPosition({float(i) * 3, 0, 50});
    Step(2);
    // The runner through every zone in turn, while half the balls go back into theirs.
    for (int i = 0; i < Zones; i += 2) balls[std::size_t(i)]->GetTransform().SetPosition({float(i) * 3, 0, 0});
    for (int i = 0; i < Zones; ++i) {
        runner.GetTransform().SetPosition({float(i) * 3, 0, 0});
        Step();
    }
    runner.GetTransform().SetPosition({-3, 0, -20});
    for (int i = 0; i < Zones; i += 2) balls[std::size_t(i)]->GetTransform().SetPosition({float(i) * 3, 0, 50});
    Step(2);
    for (int i = 0; i < Zones; ++i) {
        SCOPED_TRACE(i);
        const std::string zone = "Zone" + std::to_string(i);
        const std::vector<std::string> once = {"enter:" + zone, "exit:" + zone};
        const std::vector<std::string> twice = {"enter:" + zone, "exit:" + zone, "enter:" + zone, "exit:" + zone};
        std::vector<std::string> ball;
        for (const std::string& l : LinesOf("Ball" + std::to_string(i))) ball.push_back(l.substr(l.find('>') + 1));
        EXPECT_EQ(ball, i % 2 == 0 ? twice : once);
    }
    std::vector<std::string> runnerLines;
    for (const std::string& l : LinesOf("Runner")) runnerLines.push_back(l.substr(l.find('>') + 1));
    ASSERT_EQ(runnerLines.size(), std::size_t(2 * Zones));
    for (int i = 0; i < Zones; ++i) {
        EXPECT_EQ(runnerLines[std::size_t(2 * i)], "enter:Zone" + std::to_string(i));
        EXPECT_EQ(runnerLines[std::size_t(2 * i + 1)], "exit:Zone" + std::to_string(i));
    }
}
