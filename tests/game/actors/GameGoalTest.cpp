// The goal lane with the real goal and pin templates: the three endings of the
// run, the cost of each pin, counting knocked pins, and resets in place.
#include "ActorTestWorld.h"

#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

using namespace eng;
using namespace game;
using namespace actors_test;

class GoalTest : public ActorTest {
protected:
    // The goal at world z 20 on a floor, with its pin holder.
    void SetUpGoal() {
        Floor(-10, 20);
        m_Goal = Spawn("Prefab/Goal/Goal_002", {0, 0, 20});
        ASSERT_NE(m_Goal, nullptr);
        GameObject& holder = m_Goal->GetTransform().Find("SetRoot")->GetGameObject();
        m_Pins = &holder.AddComponent<GamePinAllCtrl>();
        m_Link.m_Pins = m_Pins;
    }
    // A pin as the builder places it: size factor val, goal-local (x, z).
    GamePinCtrl& Pin(float x, float z, float val, PinColorId colour) {
        GameObject* pin = Spawn("Prefab/Goal/Kegel_001", {x, 0, 20 + z});
        pin->GetTransform().SetParent(&m_Pins->GetTransform(), true);
        pin->GetTransform().SetLocalScale(Vec3::One() * (0.25f * val));
        pin->GetComponent<Rigidbody>()->SetMass(1.5f * val);
        auto& ctrl = pin->AddComponent<GamePinCtrl>();
        ctrl.SetInfo(*m_Pins, val, colour);
        m_Pins->AddPinCtrl(ctrl);
        return ctrl;
    }
    // Runs her into the goal; the sideways push of the entry is taken out
    // (vx: the sideways speed she is given instead) so the lane she takes is known.
    GamePlayerCtrl& EnterGoal(float x, int fit, float vx = 0) {
        GamePlayerCtrl& her = Runner({x, 0, 14}, fit);
        m_Link.m_OnPinCountUp = [this, &her] {
            if (!m_Link.m_PinCountUps.back()) her.SetClearProc();
        };
        EXPECT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::GoalIn; }, 2));
        her.SetGoalDriftX(vx);
        Rigidbody* body = her.GetGameObject().GetComponent<Rigidbody>();
        body->SetVelocity({vx, 0, body->GetVelocity().z});
        return her;
    }
    GameObject* m_Goal = nullptr;
    GamePinAllCtrl* m_Pins = nullptr;
};

// Out of fit points among the pins: each pin costs 1, a red one 2; the pin
// after the last point stops her and stays standing; she bounces back, turns,
// the pins are counted up, she dances, and the stage is cleared once.
TEST_F(GoalTest, FitPointsUsedUpStopHerAmongThePins) {
    EventCapture events;
    SetUpGoal();
    GamePinCtrl& red = Pin(0, 8, 2.0f, PinColorId::Col_Red);
    GamePinCtrl& small1 = Pin(0, 11, 1.0f, PinColorId::Col_Blue);
    GamePinCtrl& small2 = Pin(0, 14, 1.0f, PinColorId::Col_Green);
    EXPECT_EQ(red.GetCheckHp(), 2);
    EXPECT_EQ(small1.GetCheckHp(), 1);
    GamePlayerCtrl& her = EnterGoal(0, 3);
    EXPECT_EQ(events.Lines("goal_in").size(), 1u);
    // Each pin knocks her aside; she is kept on the centre line to meet all three.
    Rigidbody* body = her.GetGameObject().GetComponent<Rigidbody>();
    ASSERT_TRUE(RunUntil([&] {
        body->SetVelocity({0, 0, body->GetVelocity().z});
        Vec3 p = her.GetTransform().GetPosition();
        her.GetTransform().SetPosition({0, p.y, p.z});
        return !her.IsGoalIn();
    }, 3));
    EXPECT_EQ(her.GetFitPoint(), 0);
    EXPECT_EQ(events.Lines("pin_hit").size(), 2u);   // 3 - 2 = 1, then 1 - 1 = 0
    EXPECT_FALSE(red.m_IsRigidLock);
    EXPECT_TRUE(small2.m_IsRigidLock);                  // refused: no impulse, still standing
    // Carried on to the lane's far trigger after stopping: no second goal run.
    her.GetTransform().SetPosition({0, 0, 20 + 34.5f});
    RunFor(0.1);
    EXPECT_EQ(events.Lines("goal_in").size(), 1u);
    EXPECT_FALSE(her.IsGoalIn());
    ASSERT_TRUE(RunUntil([&] { return m_Link.m_GameClears > 0; }, 8));
    EXPECT_EQ(m_Link.m_PinCountUps, std::vector<bool>{false});
    EXPECT_EQ(her.GetAnimId(), GamePlayerCtrl::AnimationTransitionId::isDanceGrade3);
    // Nothing more: the lane's far trigger or another pin starts no second run or ending.
    RunFor(4);
    EXPECT_EQ(m_Link.m_GameClears, 1);
    EXPECT_EQ(m_Link.m_PinCountUps.size(), 1u);
    EXPECT_EQ(events.Lines("goal_in").size(), 1u);
    EXPECT_NE(her.GetActionProc(), GamePlayerCtrl::GoalIn);
}

// A pin costs her once: the strike's own second contact a few steps later,
// and meeting the knocked pin again further on, take nothing more and do
// not stop her, even with no fit left; a pin she has not paid for does.
TEST_F(GoalTest, APinCostsHerOnceHoweverOftenSheMeetsIt) {
    EventCapture events;
    SetUpGoal();
    GamePinCtrl& pin = Pin(0, 12, 1.0f, PinColorId::Col_Blue);
    GamePlayerCtrl& her = EnterGoal(0, 5);
    Rigidbody* body = her.GetGameObject().GetComponent<Rigidbody>();
    auto onTheCentreLine = [&] {
        body->SetVelocity({0, 0, body->GetVelocity().z});
        const Vec3 p = her.GetTransform().GetPosition();
        her.GetTransform().SetPosition({0, p.y, p.z});
    };
    ASSERT_TRUE(RunUntil([&] {
        onTheCentreLine();
        return her.GetTransform().GetPosition().z > 20 + 12 + 1;
    }, 3));
    EXPECT_TRUE(pin.IsHit());
    EXPECT_EQ(her.GetFitPoint(), 4);
    EXPECT_EQ(events.Lines("pin_hit").size(), 1u);
    // The knocked pin stood up again in her way, and she has no fit left:
    // she rolls through it.
    her.SetFitPoint(0);
    Rigidbody* pinBody = pin.GetGameObject().GetComponent<Rigidbody>();
    const float z = her.GetTransform().GetPosition().z;
    pin.GetTransform().SetPosition({0, 0, z + 1.5f});
    pin.GetTransform().SetRotation(Quat::Identity());
    pinBody->SetVelocity({});
    RunUntil([&] {
        onTheCentreLine();
        return false;
    }, 0.3);
    EXPECT_GT(her.GetTransform().GetPosition().z, z + 2.5f);
    EXPECT_TRUE(her.IsGoalIn());
    EXPECT_EQ(events.Lines("pin_hit").size(), 1u);
    // A fresh pin ahead stops her: she has nothing left to pay with.
    GamePinCtrl& fresh = Pin(0, her.GetTransform().GetPosition().z + 1.5f - 20, 1.0f, PinColorId::Col_Green);
    ASSERT_TRUE(RunUntil([&] {
        onTheCentreLine();
        return !her.IsGoalIn();
    }, 2));
    EXPECT_FALSE(fresh.IsHit());
    EXPECT_TRUE(fresh.m_IsRigidLock);
}

// The end of the lane: she walks to "Goal2", turns to the camera, the count-up
// runs, she dances and the stage is cleared once.
TEST_F(GoalTest, EndOfTheLaneWalksToTheMarkAndClears) {
    SetUpGoal();
    GameObject& cam = GameObject::Create("Camera");
    cam.GetTransform().SetPosition({0, 4, 30});
    m_Link.m_Camera = &cam;
    GamePlayerCtrl& her = EnterGoal(0, 99);
    ASSERT_TRUE(RunUntil([&] { return m_Link.m_PinCountUps.size() == 1; }, 8));
    EXPECT_EQ(m_Link.m_PinCountUps[0], false);
    const Vec3 mark = m_Goal->GetTransform().Find("Goal2")->GetPosition();
    EXPECT_NEAR(her.GetTransform().GetPosition().x, mark.x, 1e-3f);
    EXPECT_NEAR(her.GetTransform().GetPosition().z, mark.z, 1e-3f);
    EXPECT_EQ(her.GetAnimId(), GamePlayerCtrl::AnimationTransitionId::isDanceGrade3);
    ASSERT_TRUE(RunUntil([&] { return m_Link.m_GameClears > 0; }, 4));
    RunFor(2);
    EXPECT_EQ(m_Link.m_GameClears, 1);
}

// Off the side: beyond 2.5 (not at it) she falls, the count-up runs without her
// clear sequence, and 3 s later the stage is cleared: once, whatever she touches
// while falling; a reset afterwards gives a runner that steers again.
TEST_F(GoalTest, OffTheSideEndsTheRunOnceAndAResetRestoresHer) {
    SetUpGoal();
    GamePlayerCtrl& her = EnterGoal(2.0f, 10, 1.5f);
    RunUntil([&] { return her.GetTransform().GetPosition().x >= 2.49f; }, 2);
    EXPECT_FALSE(her.IsGoalFall() && her.GetTransform().GetPosition().x <= 2.5f);
    ASSERT_TRUE(RunUntil([&] { return her.IsGoalFall(); }, 2));
    EXPECT_GT(her.GetTransform().GetPosition().x, 2.5f);
    EXPECT_EQ(m_Link.m_PinCountUps, std::vector<bool>{true});
    // Out of points while falling near the pins: no second count-up.
    her.SetFitPoint(0);
    EXPECT_FALSE(her.ProcPinBreak(1));
    ASSERT_TRUE(RunUntil([&] { return m_Link.m_GameClears > 0; }, 4));
    RunFor(1);
    EXPECT_EQ(m_Link.m_GameClears, 1);
    EXPECT_EQ(m_Link.m_PinCountUps.size(), 1u);

    her.ProcReset();
    Frame();
    Rigidbody* body = her.GetGameObject().GetComponent<Rigidbody>();
    EXPECT_EQ(int(body->GetConstraints()), int(RigidbodyConstraints::FreezeRotation));
    EXPECT_TRUE(body->GetUseGravity());
    EXPECT_FLOAT_EQ(her.GetGameObject().GetComponent<CapsuleCollider>()->GetRadius(), 0.3f);
    EXPECT_FALSE(her.IsGoalFall());
    EXPECT_FALSE(her.IsGoalIn());
    EXPECT_EQ(her.GetFitPoint(), GamePlayerCtrl::StartFitPoint);
    her.SetStart();
    HoldDrag(her, -0.2f, 0.3);
    RunFor(0.2);
    EXPECT_LT(her.GetTransform().GetPosition().x, 2.0f - 1.0f);
}

// Entering the lane re-anchors the finger: held where it was on the run, it
// keeps her where she entered (the run's anchor, at the course's start, would
// pull her towards the middle), and the next drag moves her from there.
TEST_F(GoalTest, EnteringTheLaneReanchorsTheHeldFinger) {
    SetUpGoal();
    GamePlayerCtrl& her = Runner({0, 0, 8}, 30);
    Finger& f = FingerOn(her);
    f.Press();
    f.Hold(0.2f);   // 1.36 to the right while running
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::GoalIn; }, 3));
    her.SetGoalDriftX(0);
    Rigidbody* body = her.GetGameObject().GetComponent<Rigidbody>();
    body->SetVelocity({0, 0, body->GetVelocity().z});
    const float entered = her.GetTransform().GetPosition().x;
    EXPECT_GT(entered, 1.2f);
    RunFor(0.5);
    EXPECT_NEAR(her.GetTransform().GetPosition().x, entered, 0.05f) << "the held finger moved her on entering the lane";
    f.Hold(0.3f);   // a tenth of the width further right: half the run's rate on the lane
    RunFor(0.5);
    EXPECT_GT(her.GetTransform().GetPosition().x, entered + 0.15f);
}

// A pin is counted once when it leaves the lane, not after counting is
// closed, and its knocked tint goes on its own material only.
TEST_F(GoalTest, KnockedPinsAreCountedOnceAndTintedAlone) {
    SetUpGoal();
    GamePinCtrl& a = Pin(-1, 12, 1.0f, PinColorId::Col_Blue);
    GamePinCtrl& b = Pin(1, 12, 1.0f, PinColorId::Col_Blue);
    GamePinCtrl& locked = Pin(0, 20, 1.5f, PinColorId::Col_Yellow);
    RunFor(0.1);
    Renderer* ra = a.GetGameObject().GetComponentInChildren<Renderer>(true);
    Renderer* rb = b.GetGameObject().GetComponentInChildren<Renderer>(true);
    const std::shared_ptr<Material> shared = rb->GetSharedMaterial();
    const Color white = shared->GetColor();
    auto knockOut = [&](GamePinCtrl& p) {
        p.GetTransform().SetPosition(p.GetTransform().GetPosition() + Vec3{6, 0, 0});
        RunFor(0.1);
    };
    knockOut(a);
    EXPECT_TRUE(a.IsBreak());
    EXPECT_EQ(m_Pins->GetBreakPinNum(), 1);
    EXPECT_EQ(ra->GetSharedMaterial()->GetFloat("_CheckPin"), 1.0f);
    EXPECT_NE(ra->GetSharedMaterial(), shared);
    EXPECT_EQ(shared->GetColor(), white);
    EXPECT_EQ(shared->GetFloat("_CheckPin", -1), 0.0f);
    // Back into the lane and out again: still one.
    a.GetTransform().SetPosition(a.GetTransform().GetPosition() - Vec3{6, 0, 0});
    RunFor(0.1);
    knockOut(a);
    EXPECT_EQ(m_Pins->GetBreakPinNum(), 1);
    // Counting closed: a pin leaving now is not counted.
    m_Pins->SetPinLock();
    knockOut(locked);
    EXPECT_FALSE(locked.IsBreak());
    EXPECT_EQ(m_Pins->GetBreakPinNum(), 1);
}

// Resets in place while she rolls (after a drop) and while she runs the goal:
// she is back at her start, runs and steers like a fresh runner, and what
// the drop switched off is on again.
// A pin a player sees down counts and a standing one does not: knocked over
// on the lane, tipped past 45 degrees or off its side it leaves the lane's
// volume; standing, slid aside or tipped a little it stays in; and the
// holder's count of pins down agrees.
TEST_F(GoalTest, PinsCountWhenTheyAreDownOnTheLaneAndNotWhileStanding) {
    SetUpGoal();
    struct Case {
        const char* what;
        float val;           // the pin's size factor
        float tiltDegrees;   // about z, from upright
        float dx;            // slid sideways
        bool counts;
    };
    const Case cases[] = {
        {"a small pin lying on the lane", 1.0f, 90, 0, true},
        {"a red pin lying on the lane", 2.0f, 90, 0, true},
        {"a small pin tipped to 60 degrees", 1.0f, 60, 0, true},
        {"a small pin off the lane's side", 1.0f, 0, 3.2f, true},
        {"a small pin standing", 1.0f, 0, 0, false},
        {"a red pin standing", 2.0f, 0, 0, false},
        {"a small pin slid aside, standing", 1.0f, 0, 0.6f, false},
        {"a small pin tipped to 20 degrees", 1.0f, 20, 0, false},
    };
    std::vector<GamePinCtrl*> pins;
    float x = -1.8f;
    for (const Case& c : cases) {
        pins.push_back(&Pin(x, 14, c.val, PinColorId::Col_Blue));
        x += 0.5f;
    }
    RunFor(0.1);
    const float laneTop = m_Goal->GetTransform().GetPosition().y;
    EXPECT_EQ(m_Pins->GetBreakPinNum(), 0) << "every pin stands in the lane's volume at the start";
    EXPECT_EQ(m_Pins->CountDownPins(laneTop), 0);
    int expected = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Transform& t = pins[i]->GetTransform();
        // Held where it is put (lying, a pin rests on its side on the lane).
        const float lift = cases[i].tiltDegrees >= 90 ? 0.25f * cases[i].val * 0.5f : 0.0f;
        t.SetPosition(t.GetPosition() + Vec3{cases[i].dx, lift, 0});
        t.SetRotation(Quat::AxisAngle(Vec3{0, 0, 1}, cases[i].tiltDegrees));
        expected += cases[i].counts;
    }
    RunFor(0.1);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(pins[i]->IsBreak(), cases[i].counts) << cases[i].what;
    EXPECT_EQ(m_Pins->GetBreakPinNum(), expected);
    EXPECT_EQ(m_Pins->CountDownPins(laneTop), expected);
}

TEST_F(GoalTest, ResetMidSlopeAndMidGoal) {
    struct Case {
        const char* name;
        bool slope;
    };
    for (const Case& c : {Case{"mid-slope, dropped through a hole", true}, Case{"mid-goal", false}}) {
        SCOPED_TRACE(c.name);
        GamePlayerCtrl* her = nullptr;
        BoxCollider* deck = nullptr;
        std::vector<GameObject*> made;
        if (c.slope) {
            made.push_back(&Floor(110, 130, 0, "Untagged"));
            made.push_back(Spawn("Prefab/Slope/Slope_001 Copy", {0, 0, 130}));
            GameObject& next = Floor(130, 320, -45);
            made.push_back(&next);
            m_Link.m_NextStage = &next;
            her = &Runner({0, 0, 125}, 35);
            ASSERT_TRUE(RunUntil([&] { return her->GetActionProc() == GamePlayerCtrl::Fall; }, 6));
            deck = Peek(*her).m_FallHoll->GetParent()->GetParent()->GetTransform().Find("RowDeck")->GetGameObject()
                       .GetComponent<BoxCollider>();
            ASSERT_FALSE(deck->IsEnabled());
        } else {
            SetUpGoal();
            made.push_back(m_Goal);
            her = &EnterGoal(0, 40);
            RunFor(0.3);
        }
        const Vec3 start = Peek(*her).m_StPos;
        her->ProcReset();
        Frame();
        EXPECT_EQ(her->GetActionProc(), GamePlayerCtrl::None);
        EXPECT_NEAR(Distance(her->GetTransform().GetPosition(), start), 0, 0.05f);
        EXPECT_EQ(her->GetFaceType(), GamePlayerCtrl::FaceType::None);
        EXPECT_FLOAT_EQ(her->GetGameObject().GetComponent<CapsuleCollider>()->GetRadius(), 0.3f);
        EXPECT_EQ(int(her->GetGameObject().GetComponent<Rigidbody>()->GetConstraints()),
                  int(RigidbodyConstraints::FreezeRotation));
        if (deck) {
            EXPECT_TRUE(deck->IsEnabled());
        }
        her->SetStart();
        const float z0 = her->GetTransform().GetPosition().z;
        HoldDrag(*her, 0.99f, 0.5);
        RunFor(0.2);
        // The run is stepped with the physics: she starts with the step SetStart falls in.
        EXPECT_NEAR(her->GetTransform().GetPosition().z - z0, GamePlayerCtrl::DefaultMaxMoveSpeed * 0.7f,
                    0.1f + GamePlayerCtrl::DefaultMaxMoveSpeed * eng::Time::FixedDeltaTime());
        EXPECT_NEAR(her->GetTransform().GetPosition().x, 2, 1e-3f);
        made.push_back(&her->GetGameObject());
        for (GameObject* g : made) GameObject::Destroy(g);
        Frame();
    }
}

// The whole stage going at once (a new stage, a scene change) with her effect
// standing beside her under the same root: nothing is destroyed twice.
TEST_F(GoalTest, DestroyingTheStageWithHerEffectIsSafe) {
    struct Case {
        const char* name;
        bool underHer;
    };
    for (const Case& c : {Case{"the effect under her", true}, Case{"the effect beside her", false}}) {
        SCOPED_TRACE(c.name);
        GameObject& stage = GameObject::Create("Root");
        GamePlayerCtrl& her = Runner({0, 0, 0}, 20, false);
        her.GetTransform().SetParent(&stage.GetTransform(), true);
        GameObject& fx = GameObject::Create("Effect", c.underHer ? &her.GetTransform() : &stage.GetTransform());
        Peek(her).m_GoalEffect = &fx;
        const Handle<GameObject> fxHandle = &fx;
        GameObject::Destroy(&stage);
        Frame();
        Frame();
        EXPECT_FALSE(fxHandle);
    }
}

// What a pin costs by its colour's size factor: only red (2.0) costs 2; the
// large yellow and orange pins (1.5) cost 1 like the small ones; and a paid
// hit takes exactly that from her, never below 0.
TEST_F(GoalTest, PinCostsByColour) {
    struct Case {
        PinColorId colour;
        float scale;
        int cost;
    };
    const Case cases[] = {
        {PinColorId::Col_Red, 2.0f, 2},    {PinColorId::Col_Orange, 1.5f, 1}, {PinColorId::Col_Yellow, 1.5f, 1},
        {PinColorId::Col_Green, 1.0f, 1},  {PinColorId::Col_WhiteBlue, 1.0f, 1}, {PinColorId::Col_Blue, 1.0f, 1},
        {PinColorId::Col_Parple, 1.0f, 1},
    };
    SetUpGoal();
    GamePlayerCtrl& her = Runner({0, 0, 0}, 20, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.colour));
        GamePinCtrl& pin = Pin(0, 20, c.scale, c.colour);
        EXPECT_EQ(pin.GetCheckHp(), c.cost);
        for (int fit : {5, 1}) {
            her.SetFitPoint(fit);
            EXPECT_TRUE(her.ProcPinBreak(pin.GetCheckHp()));
            EXPECT_EQ(her.GetFitPoint(), std::max(0, fit - c.cost));
        }
    }
}
