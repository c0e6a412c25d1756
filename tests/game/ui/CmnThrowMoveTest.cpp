// The throw move on a dynamic body in a headless physics world: the three
// path shapes, the flight time and speed rate, and the body's gravity flag
// given back at the end or when the flight is cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/ui/CmnThrowMove.h"

using game::CmnThrowMove;

namespace {

constexpr double Dt = 0.1;

class ThrowMoveTest : public ::testing::Test {
protected:
    void SetUp() override { m_World.AddSystem(std::make_unique<eng::PhysicsWorld>()); }
    eng::GameObject& Body(eng::Vec3 pos, bool gravity = true) {
        eng::GameObject& go = eng::GameObject::Create("Thrown");
        go.GetTransform().SetPosition(pos);
        go.AddComponent<eng::SphereCollider>();
        auto& rb = go.AddComponent<eng::Rigidbody>();
        rb.SetUseGravity(gravity);
        return go;
    }
    // Runs frames until the component has gone (at most n); returns the frames run.
    int RunUntilGone(eng::GameObject& go, int n, float* maxY = nullptr) {
        for (int i = 1; i <= n; ++i) {
            m_World.Frame(Dt);
            if (maxY) *maxY = std::max(*maxY, go.GetTransform().GetPosition().y);
            if (!go.GetComponent<CmnThrowMove>()) return i;
        }
        return -1;
    }
    eng::World m_World;
};

TEST_F(ThrowMoveTest, ParabolaReachesItsEndAtTheFlightTime) {
    struct Case {
        const char* fault;
        eng::Vec3 start, end;
        float time, rate;
        int framesToGone;   // landed in frame time/rate/Dt, removed in the frame after
    };
    const Case cases[] = {
        {"a two-second parabola", {0, 1, 0}, {0, 1, 10}, 2.0f, 1, 21},
        {"speed rate 2 halves the real duration", {0, 1, 0}, {0, 1, 10}, 2.0f, 2, 11},
        {"flight time 0 lands on the first frame", {0, 1, 0}, {3, 2, 1}, 0.0f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        eng::GameObject& go = Body(c.start);
        auto& rb = *go.GetComponent<eng::Rigidbody>();
        go.AddComponent<CmnThrowMove>().SetParam(c.end, c.time, c.rate);
        EXPECT_FALSE(rb.GetUseGravity());
        if (c.time == 0) {
            EXPECT_EQ(go.GetTransform().GetPosition(), c.end);
        }
        EXPECT_EQ(RunUntilGone(go, 40), c.framesToGone);
        EXPECT_LT((go.GetTransform().GetPosition() - c.end).Length(), 1e-3f);
        EXPECT_TRUE(rb.GetUseGravity()) << "gravity given back";
        EXPECT_EQ(rb.GetVelocity(), eng::Vec3::Zero());
        eng::GameObject::Destroy(go);
        m_World.Frame(Dt);
    }
}

TEST_F(ThrowMoveTest, ParabolaFollowsGravityAndCanRiseBeforeFallingLower) {
    eng::GameObject& go = Body({0, 5, 0});
    auto& move = go.AddComponent<CmnThrowMove>();
    move.SetParam(eng::Vec3{0, 0, 1}, 8.0f, 2.0f, 1.0f);   // direction and distance: to (0, 5, 8)
    m_World.Frame(Dt);
    // y = y0 + vn t + g t^2 / 2 with vn = (dy - g T^2 / 2) / T; here dy = 0.
    const float g = eng::PhysicsWorld::CurrentGravity().y, T = 2, t = float(Dt);
    const float vn = (0 - 0.5f * g * T * T) / T;
    EXPECT_NEAR(go.GetTransform().GetPosition().y, 5 + vn * t + 0.5f * g * t * t, 1e-3f);
    EXPECT_NEAR(go.GetTransform().GetPosition().z, 8 * t / T, 1e-3f);
    RunUntilGone(go, 40);

    // An end point 3 below: vn > 0, so it rises above the start first.
    eng::GameObject& low = Body({0, 5, 0});
    low.AddComponent<CmnThrowMove>().SetParam(eng::Vec3{0, 2, 6}, 2.0f);
    float maxY = 5;
    RunUntilGone(low, 40, &maxY);
    EXPECT_GT(maxY, 5.5f);
    EXPECT_NEAR(low.GetTransform().GetPosition().y, 2, 1e-3f);
}

TEST_F(ThrowMoveTest, SineArcsEnd) {
    // The half-sine arc ends at the height of its last frame, near the start, not at end.y.
    eng::GameObject& arc = Body({0, 1, 0});
    arc.AddComponent<CmnThrowMove>().SetMoveSin({0, 4, 10}, 1.0f, 3.0f);
    float maxY = 1;
    RunUntilGone(arc, 30, &maxY);
    EXPECT_NEAR(maxY, 4, 0.05f);   // start + height at the middle
    eng::Vec3 p = arc.GetTransform().GetPosition();
    EXPECT_NEAR(p.z, 10, 1e-3f);
    EXPECT_LT(p.y, 2.0f);
    EXPECT_GT(p.y, 0.9f);

    // The quarter-sine rise jumps to end.y on its last frame.
    eng::GameObject& rise = Body({0, 1, 0});
    rise.AddComponent<CmnThrowMove>().SetMoveSinHalf({2, 6, 4}, 1.0f, 2.0f);
    RunUntilGone(rise, 30);
    EXPECT_LT((rise.GetTransform().GetPosition() - eng::Vec3{2, 6, 4}).Length(), 1e-3f);
}

TEST_F(ThrowMoveTest, GravityFlagIsGivenBack) {
    struct Case {
        const char* fault;
        bool gravityBefore;
        enum { Finish, Disable, Destroy, SecondSetUp } end;
    };
    const Case cases[] = {
        {"a body without gravity stays without it", false, Case::Finish},
        {"disabled mid-flight: gravity back at once", true, Case::Disable},
        {"destroyed mid-flight: gravity back", true, Case::Destroy},
        {"a second set-up mid-flight must not remember the flight's own gravity-off", true, Case::SecondSetUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        eng::GameObject& go = Body({0, 3, 0}, c.gravityBefore);
        auto& rb = *go.GetComponent<eng::Rigidbody>();
        auto& move = go.AddComponent<CmnThrowMove>();
        move.SetParam(eng::Vec3{0, 3, 10}, 2.0f);
        for (int i = 0; i < 3; ++i) m_World.Frame(Dt);
        EXPECT_FALSE(rb.GetUseGravity());
        if (c.end == Case::Finish) {
            RunUntilGone(go, 40);
        } else if (c.end == Case::Disable) {
            move.SetEnabled(false);
            EXPECT_TRUE(rb.GetUseGravity());
            const eng::Vec3 held = go.GetTransform().GetPosition();
            m_World.Frame(Dt);
            EXPECT_NE(go.GetTransform().GetPosition().z, 0);
            EXPECT_NEAR(go.GetTransform().GetPosition().z, held.z, 1e-3f) << "the flight has stopped";
        } else if (c.end == Case::Destroy) {
            eng::GameObject::Destroy(&move);
            m_World.Frame(Dt);
        } else {
            move.SetParam(eng::Vec3{0, 3, 12}, 0.5f);
            RunUntilGone(go, 40);
            EXPECT_NEAR(go.GetTransform().GetPosition().z, 12, 1e-3f) << "the second flight is the one flown";
        }
        EXPECT_EQ(rb.GetUseGravity(), c.gravityBefore);
        eng::GameObject::Destroy(go);
        m_World.Frame(Dt);
    }
}

} // namespace
