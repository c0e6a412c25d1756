// The run on the flat: eating and its bounce, steering across the lanes and
// the partition walls that limit it, on the real wall template.
#include "ActorTestWorld.h"

using namespace eng;
using namespace game;
using namespace actors_test;

// Food raises the fit point up to 99, once per food, never while she is down;
// the body bounces wider and back to its band's size.
TEST_F(ActorTest, EatingRaisesTheFitPointUpTo99AndBounces) {
    struct Case {
        const char* name;
        int before;
        bool down;
        int after;
        float targetX;   // the band's size she settles at
    };
    const Case cases[] = {
        {"start fit 20: 22, a bounce at the middle size", 20, false, 22, 1.0f},
        {"98: 99, not 100", 98, false, 99, 1.4f + 49.0f / 49 * 0.1f},
        {"99 stays 99", 99, false, 99, 1.5f},
        {"36: 38 in the swelling band", 36, false, 38, 1.24f},
        {"down (falling or defeated): nothing", 20, true, 20, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventCapture events;
        Floor(-10, 30);
        GamePlayerCtrl& her = Runner({0, 0, 0}, c.before);
        if (c.down) her.ChangeAnim(GamePlayerCtrl::AnimationTransitionId::isDead);
        RunFor(0.3);   // settle into the band's size
        Food({0, 0, 5});
        float widest = 0;
        RunUntil([&] {
            widest = std::max(widest, her.GetBodyParts()->GetTransform().GetLocalScale().x);
            return her.GetTransform().GetPosition().z > 12;
        }, 2);
        EXPECT_EQ(her.GetFitPoint(), c.after);
        EXPECT_EQ(events.Lines("eat").size(), c.down ? 0u : 1u);
        if (!c.down) {
            // A(0.2): 0.2 wider than the target at the top of the bounce.
            EXPECT_GT(widest, c.targetX + 0.15f);
            EXPECT_FALSE(Peek(her).m_IsFoodCheck);
        }
        EXPECT_NEAR(her.GetBodyParts()->GetTransform().GetLocalScale().x, c.targetX, 1e-3f);
        GameObject::Destroy(&her.GetGameObject());
        Frame();
    }
}

// The body shape follows every fit change at once or by easing, and a change
// into the middle band leaves no target of another band behind.
TEST_F(ActorTest, BodyShapeFollowsTheFitPoint) {
    struct Case {
        const char* name;
        std::vector<int> fits;   // set one after another, one frame apart
        Vec3 settled;
        int plate;               // gauge colour index
    };
    const Case cases[] = {
        {"0: shrunken, easing back to thin width", {0}, {0.7f, 1, 1}, 1},
        {"10 and 11 lie in different plates", {10}, {0.7f + 2.0f / 7 * 0.3f, 1, 1}, 1},
        {"11", {11}, {0.7f + 3.0f / 7 * 0.3f, 1, 1}, 2},
        {"40", {40}, {1.3f, 1.3f, 1.3f}, 4},
        {"51", {51}, Vec3{1, 1, 1} * (1.4f + 1.0f / 49 * 0.1f), 6},
        {"from 40 straight into the middle band: no stale 1.3 target", {40, 25}, {1, 1, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePlayerCtrl& her = Runner({0, 0, 0}, 20, false);
        for (int f : c.fits) {
            her.SetFitPoint(f);
            Frame();
        }
        RunFor(0.3);
        const Vec3 s = her.GetBodyParts()->GetTransform().GetLocalScale();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s[i], c.settled[i], 1e-4f) << i;
        EXPECT_EQ(Peek(her).m_TargetScale == c.settled || c.fits.back() < 8, true);
        Image* plate = her.GetGameObject().GetTransform().Find("Slider_HPGauge/Canvas/Image")->GetGameObject()
                           .GetComponent<Image>();
        EXPECT_EQ(plate->GetColor(), ActorStageLink::Get().GetFitColor(c.plate));
        GameObject::Destroy(&her.GetGameObject());
        Frame();
    }
}

// A drag across 0.99 of the screen moves her 6.75 lanes' worth, clamped to
// the course; a still touch changes nothing.
TEST_F(ActorTest, SteeringFollowsTheDragWithinTheCourse) {
    struct Case {
        const char* name;
        float startX, drag;   // drag in screen widths
        float endX;
    };
    const Case cases[] = {
        {"one lane right", 0, 1.0f / 6.75f * 0.99f, 1},
        {"a full-width drag is clamped at the edge", 0, 0.99f, 2},
        {"left to the other edge", 1, -0.5f, -2},
        {"a still touch", -1, 0, -1},
    };
    for (double fps : {30.0, 60.0, 120.0})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(fps)));
            m_Fps = fps;
            Floor(-10, 40);
            GamePlayerCtrl& her = Runner({c.startX, 0, 0}, 20);
            HoldDrag(her, c.drag, 0.3);
            // While held she closes on the target frame by frame; let go, she settles on it.
            RunFor(0.2);
            EXPECT_NEAR(her.GetTransform().GetPosition().x, c.endX, 1e-3f);
            GameObject::Destroy(&her.GetGameObject());
            Frame();
        }
}

// A drag that comes back onto its touch-down point, finger still down, brings
// her back to where the touch began (a drag of no length used to leave her
// where the last move put her).
TEST_F(ActorTest, AFingerBackOnItsTouchDownPointBringsHerBack) {
    for (double fps : {30.0, 60.0, 120.0}) {
        SCOPED_TRACE(std::to_string(int(fps)) + " fps");
        m_Fps = fps;
        Floor(-10, 40);
        GamePlayerCtrl& her = Runner({0, 0, 0}, 20);
        Finger& f = FingerOn(her);
        f.Press();
        f.Hold(1.0f / 6.75f * 0.99f);
        RunFor(0.3);
        EXPECT_NEAR(her.GetTransform().GetPosition().x, 1, 1e-2f);
        f.Hold(0);
        RunFor(0.3);
        f.Release();
        RunFor(0.2);
        EXPECT_NEAR(her.GetTransform().GetPosition().x, 0, 1e-3f);
        GameObject::Destroy(&her.GetGameObject());
        Frame();
    }
}

namespace {

struct WallRun {
    int framesPast = 0;            // frames she ended beyond the limit while beside the wall
    float heldX = 0;               // her x near the wall's far end
};

} // namespace

class WallTest : public ActorTest {
protected:
    // A partition from z 10 to 20 at x.
    GameObject& Wall(float x) {
        GameObject* w = Spawn("Prefab/Stage/Prefab_Wall_001", {x, 0, 15});
        EXPECT_NE(w, nullptr);
        w->GetTransform().SetLocalScale({1, 1, 10});
        return *w;
    }
};

// A wall on her right is a maximum, one on her left a minimum, half a unit
// off its centre; leaving it frees her; running into its front sets no limit.
TEST_F(WallTest, WallsLimitTheSidewaysTargetOnTheirSide) {
    struct Case {
        const char* name;
        float wallX, startX, drag;
        float limit;            // her x stays on her side of this while beside the wall
        bool right;             // the wall is on her right
        const char* side;       // the wall event (nullptr: none)
        float endX;
    };
    const Case cases[] = {
        {"a wall on her right", 1, 0, 0.99f, 0.5f, true, "right", 2},
        {"a wall on her left", -1, 0, -0.99f, -0.5f, false, "left", -2},
        {"head-on into its front: she passes through, unlimited", 1, 1, 0.99f, 2.0f, true, nullptr, 2},
    };
    for (double fps : {30.0, 60.0, 120.0})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(fps)));
            m_Fps = fps;
            EventCapture events;
            Floor(-10, 60);
            GameObject& wall = Wall(c.wallX);
            GamePlayerCtrl& her = Runner({c.startX, 0, 5}, 20);
            // She steers once she is beside the wall.
            RunUntil([&] { return her.GetTransform().GetPosition().z > 12; }, 2);
            Finger& finger = FingerOn(her);
            finger.Press();
            finger.Hold(c.drag);
            WallRun r;
            while (her.GetTransform().GetPosition().z < 30) {
                Frame();
                const Vec3 p = her.GetTransform().GetPosition();
                if (p.z > 11 && p.z < 19 && c.side && (c.right ? p.x > c.limit + 1e-3f : p.x < c.limit - 1e-3f))
                    ++r.framesPast;
                if (p.z < 18.5f) r.heldX = p.x;
            }
            finger.Release();
            RunFor(0.3);
            // The limit holds from the physics step that sees her reach the wall:
            // a quick step may carry her past it until then, for at most one
            // physics step (0.02 s) and the frame it ends in.
            EXPECT_LE(r.framesPast / fps, 0.02 + 1 / fps + 1e-9);
            EXPECT_NEAR(r.heldX, c.limit, 1e-3f);
            EXPECT_NEAR(her.GetTransform().GetPosition().x, c.endX, 1e-3f);
            const auto walls = events.Lines("wall");
            EXPECT_EQ(walls.size(), c.side ? 1u : 0u);
            if (c.side && !walls.empty()) {
                EXPECT_NE(walls[0].find(std::string("\"side\":\"") + c.side + "\""), std::string::npos);
            }
            EXPECT_FALSE(Peek(her).m_IsSetWallLock);
            EXPECT_FALSE(Peek(her).m_IsWallFront);
            for (GameObject* g : {&wall, &her.GetGameObject()}) GameObject::Destroy(g);
            Frame();
        }
}

// Stepping away from a wall during a duel frees her from its limit: after the
// duel and the wall she steers past where the wall held her.
TEST_F(WallTest, LeavingAWallDuringADuelClearsItsLimit) {
    Floor(-10, 60);
    Wall(1);
    GamePlayerCtrl& her = Runner({0, 0, 2}, 60);
    Mob({0.5f, 0, 16}, 45);
    RunUntil([&] { return her.GetTransform().GetPosition().z > 11; }, 2);
    Finger& finger = FingerOn(her);
    finger.Press();
    finger.Hold(0.99f);
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Push; }, 3));
    EXPECT_TRUE(Peek(her).m_IsSetWallLock);
    EXPECT_NEAR(her.GetTransform().GetPosition().x, 0.5f, 1e-3f);
    // Half a unit to the left: off the wall's side, still against the mob.
    finger.Release();
    finger.Press();
    finger.Hold(-0.5f / 6.75f * 0.99f);
    RunFor(0.3);
    finger.Release();
    ASSERT_EQ(her.GetActionProc(), GamePlayerCtrl::Push);
    EXPECT_FALSE(Peek(her).m_IsSetWallLock);
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Run; }, 4));
    RunUntil([&] { return her.GetTransform().GetPosition().z > 24; }, 3);
    HoldDrag(her, 0.99f, 0.3);
    RunFor(0.2);
    EXPECT_NEAR(her.GetTransform().GetPosition().x, 2, 1e-3f);
}

// While the finger is held she closes on it along the same path at every frame
// rate: read at the same moment, the drag puts her at the same place 0.1, 0.2
// and 0.3 s later.
TEST_F(ActorTest, SteeringFollowsAlikeAtEveryFrameRate) {
    std::vector<std::vector<float>> xs;
    for (double fps : {30.0, 60.0, 120.0}) {
        m_Fps = fps;
        Floor(-10, 40);
        GamePlayerCtrl& her = Runner({0, 0, 0}, 20);
        AlignToTenth();
        Finger& f = FingerOn(her);
        f.Press();
        f.Hold(2.0f / 6.75f * 0.99f);
        Frame();   // the finger is read
        xs.emplace_back();
        for (int i = 0; i < 3; ++i) {
            RunFor(0.1);
            xs.back().push_back(her.GetTransform().GetPosition().x);
        }
        f.Release();
        GameObject::Destroy(&her.GetGameObject());
        Frame();
    }
    EXPECT_GT(xs[1][0], 1.5f);   // most of the way within a tenth of a second
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(xs[0][i], xs[1][i], 1e-3f);
        EXPECT_NEAR(xs[2][i], xs[1][i], 1e-3f);
    }
}

// Food at the edge of her reach while she changes lanes is eaten, or missed,
// alike at every frame rate: her run and her sideways moves are advanced in the
// physics steps that test the contacts. She runs from z 0 on the middle lane
// and 0.4 s on the finger drags her one lane right; each food lies beside her
// path where a frame-rate dependent path ate it at some rates only.
TEST_F(ActorTest, FoodAtTheEdgeOfHerReachIsEatenAlikeAtEveryFrameRate) {
    struct Case {
        const char* name;
        Vec3 food;
        bool eaten;
    };
    const Case cases[] = {
        {"left of the old lane as she turns away", {-0.7f, 0, 5.0f}, true},
        {"left of the old lane, a little later", {-0.6f, 0, 5.25f}, true},
        {"right of the new lane, just out of reach", {1.6f, 0, 5.75f}, false},
        {"right of the new lane, within reach", {1.6f, 0, 6.0f}, true},
        {"well beyond the new lane", {1.9f, 0, 6.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> eaten;
        for (double fps : {30.0, 60.0, 120.0}) {
            m_Fps = fps;
            GameObject& floor = Floor(-10, 40);
            GamePlayerCtrl& her = Runner({0, 0, 0}, 20, false);
            GameObject& food = Food(c.food);
            AlignToTenth();
            Frame();
            her.SetStart();
            RunFor(0.4 - 1 / fps);
            Finger& f = FingerOn(her);
            f.Press();
            f.Hold(1.0f / 6.75f * 0.99f);
            RunUntil([&] { return her.GetTransform().GetPosition().z > 12; }, 2);
            f.Release();
            eaten.push_back(her.GetFitPoint() > 20 ? 1 : 0);
            for (GameObject* g : {&her.GetGameObject(), &food, &floor}) GameObject::Destroy(g);
            Frame();
            m_Link.m_Eaten.clear();   // a new food may take a destroyed one's address
        }
        EXPECT_EQ(eaten, std::vector<int>(3, c.eaten ? 1 : 0)) << "at 30, 60 and 120 fps";
    }
}

// Between the physics steps she is drawn ahead by the part of the next step
// already gone: every frame she moves on by the frame's share of the run, at
// any rate, not by whole steps now and then.
TEST_F(ActorTest, HerRunIsDrawnSmoothlyBetweenPhysicsSteps) {
    for (double fps : {30.0, 60.0, 120.0, 144.0}) {
        SCOPED_TRACE(std::to_string(int(fps)) + " fps");
        m_Fps = fps;
        GameObject& floor = Floor(-10, 40);
        GamePlayerCtrl& her = Runner({0, 0, 0}, 20);
        RunFor(0.1);
        float worst = 0;
        float z = her.GetTransform().GetPosition().z;
        for (int i = 0; i < 30; ++i) {
            Frame();
            const float now = her.GetTransform().GetPosition().z;
            worst = std::max(worst, std::fabs(now - z - float(GamePlayerCtrl::DefaultMaxMoveSpeed / fps)));
            z = now;
        }
        EXPECT_LT(worst, 1e-3f);
        for (GameObject* g : {&her.GetGameObject(), &floor}) GameObject::Destroy(g);
        Frame();
    }
}

// The touch that starts the run reaches her a frame or two later at each rate
// (the title hands over in between); started from the touch's moment, her run
// is the same at every rate: the steps she missed are made up, and no step
// before the start moves her.
TEST_F(ActorTest, TheRunStartsFromTheTouchAtEveryFrameRate) {
    for (int lateFrames : {0, 1, 2, 3}) {
        SCOPED_TRACE(std::to_string(lateFrames) + " frames after the touch");
        std::vector<float> zs;
        for (double fps : {30.0, 60.0, 120.0}) {
            m_Fps = fps;
            GameObject& floor = Floor(-10, 40);
            GamePlayerCtrl& her = Runner({0, 0, 0}, 20, false);
            AlignToTenth();
            Frame();
            const double touchAt = m_Time;   // read at the start of the next frame, a moment every rate shares
            Frame();
            for (int i = 0; i < lateFrames; ++i) Frame();
            her.SetStartAt(touchAt + 2.0 / 60);   // the title hands over in two 60 fps frames
            RunFor(touchAt + 1.0 - m_Time);
            zs.push_back(her.GetTransform().GetPosition().z);
            for (GameObject* g : {&her.GetGameObject(), &floor}) GameObject::Destroy(g);
            Frame();
        }
        EXPECT_NEAR(zs[0], zs[1], 1e-3) << "30 fps against 60";
        EXPECT_NEAR(zs[2], zs[1], 1e-3) << "120 fps against 60";
    }
}

// Faster than 60 fps a touch waits for the steps a 60 fps frame would reach
// with it, so at 120 fps she steers step for step as at 60: a press, a drag the
// other way and a release, each read at a moment both rates share.
TEST_F(ActorTest, At120FpsSheSteersAtTheStepsOf60Fps) {
    std::vector<std::vector<float>> xs;
    for (double fps : {60.0, 120.0}) {
        m_Fps = fps;
        GameObject& floor = Floor(-10, 60);
        GamePlayerCtrl& her = Runner({0, 0, 0}, 20);
        AlignToTenth();
        Frame();
        Finger& f = FingerOn(her);
        xs.emplace_back();
        // Sampled where both rates have just taken a step and draw nothing ahead.
        auto sample = [&](int tenths) {
            for (int i = 0; i < tenths; ++i) {
                RunFor(0.1);
                xs.back().push_back(her.GetTransform().GetPosition().x);
            }
        };
        // Each touch at 0.05 s past a tenth: a step falls in the second half of that 60 fps frame.
        RunFor(0.05);
        f.Press();
        f.Hold(1.5f / 6.75f * 0.99f);
        RunFor(0.05);
        sample(3);
        RunFor(0.05);
        f.Hold(-1.0f / 6.75f * 0.99f);
        RunFor(0.05);
        sample(3);
        RunFor(0.05);
        f.Release();
        RunFor(0.05);
        sample(3);
        for (GameObject* g : {&her.GetGameObject(), &floor}) GameObject::Destroy(g);
        Frame();
    }
    ASSERT_EQ(xs[0].size(), xs[1].size());
    for (std::size_t i = 0; i < xs[0].size(); ++i) EXPECT_NEAR(xs[1][i], xs[0][i], 1e-5f) << "sample " << i;
    EXPECT_GT(xs[0][2], 0.5f);   // she did move
}
