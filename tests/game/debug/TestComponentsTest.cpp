// The development components: the turntable's rate, the follower's place and
// turn (and what it does with no registered player), the collider box.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/debug/CmnDebugDrawGizmoBoxCollider.h"
#include "game/debug/CmnTestEndlessRot.h"
#include "game/debug/CmnTestTransformFreeze.h"
#include "game/stage/MainGameTestStaticInfo.h"

using namespace eng;
using game::CmnTestEndlessRot;
using game::CmnTestTransformFreeze;
using game::MainGameTestStaticInfo;

namespace {

// Gives the angle between two orientations as one number, so a test can compare rotations with a
// tolerance instead of matching quaternion components, where q and -q stand for the same turn.
float AngleBetween(Quat a, Quat b) { return eng::Angle(a, b); }

// Counts the places where part occurs in text. The search resumes one character after each hit, so
// overlapping matches count too: "aa" is found twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST(CmnTestEndlessRot, TurnsByRateTimesFactorPerSecondOnceGivenRates) {
    World world;
    GameObject& g = GameObject::Create("Spin");
    auto& rot = g.AddComponent<CmnTestEndlessRot>();
    // This quarter second passes before any rate is set and must add nothing. Were it counted
    // later, the final yaw would come to 45 degrees instead of 30.
    world.Frame(0.25);
    EXPECT_LT(AngleBetween(g.GetTransform().GetLocalRotation(), Quat()), 1e-3f) << "still until SetInfo";
    rot.SetInfo(2, 0, 30, 0);
    world.Frame(0.25);
    world.Frame(0.25);
    EXPECT_NEAR(AngleBetween(g.GetTransform().GetLocalRotation(), Quat::Euler({0, 30, 0})), 0, 0.05f)
        << "30 deg/s x 2 for 0.5 s";
}

TEST(CmnTestTransformFreeze, StandsOnItsParentTurnedToThePlayer) {
    struct Row {
        const char* what;
        bool player;
        float playerYaw;
        float wantYaw;
    };
    // The rows run in order in one world, and the second depends on the first. It turns the player
    // object to yaw 0 but registers nobody, so a result of 40 can only be the yaw kept from the
    // first row.
    const Row rows[] = {
        {"a registered player's yaw", true, 40, 40},
        {"no registered player: the last yaw is kept", false, 0, 40},
    };
    World world;
    GameObject& player = GameObject::Create("Player");
    GameObject& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({1, 2, 3});
    GameObject& follower = GameObject::Create("Follower");
    auto& freeze = follower.AddComponent<CmnTestTransformFreeze>();
    freeze.SetTransform(&parent);
    for (const Row& r : rows) {
        player.GetTransform().SetLocalEulerAngles({0, r.playerYaw, 0});
        MainGameTestStaticInfo::SetPlayer(r.player ? &player : nullptr);
        // A fresh capture per row keeps the message count to that row. Two frames follow, so a
        // message repeated per frame would be counted twice.
        LogCapture log;
        world.Frame(1.0 / 60);
        world.Frame(1.0 / 60);
        EXPECT_EQ(follower.GetTransform().GetPosition(), (Vec3{1, 2, 3})) << r.what;
        EXPECT_EQ(freeze.GetOffsetPos().x, -135.0f) << r.what;
        EXPECT_NEAR(freeze.GetOffsetPos().y, r.wantYaw, 1e-3f) << r.what;
        EXPECT_NEAR(AngleBetween(follower.GetTransform().GetLocalRotation(), Quat::Euler({-135, r.wantYaw, 0})), 0,
                    0.05f)
            << r.what;
        if (!r.player) {
            EXPECT_EQ(Occurrences(log.Text(), "no player is registered"), 1) << "logged once, not every frame: " << log.Text();
        }
    }
    // The registration is static and outlives this world, so it is cleared before the player
    // object goes away with the world.
    MainGameTestStaticInfo::SetPlayer(nullptr);
}

TEST(CmnDebugDrawGizmoBoxCollider, SwitchesOffAndScalesTheBoxByLocalX) {
    World world;
    GameObject& g = GameObject::Create("Box");
    g.GetTransform().SetPosition({0, 1, 0});
    // The uneven scale tells the axes apart. With x = 2 applied throughout, size {1, 2, 3} becomes
    // {2, 4, 6}, and centre height 0.5 becomes 1, which added to the object's height of 1 gives 2.
    // Scaling per axis would give {2, 10, 15} and a height of 3.5.
    g.GetTransform().SetLocalScale({2, 5, 5});
    auto& box = g.AddComponent<BoxCollider>();
    box.SetSize({1, 2, 3});
    box.SetCenter({0, 0.5f, 0});
    auto& gizmo = g.AddComponent<game::CmnDebugDrawGizmoBoxCollider>();
    world.Frame(1.0 / 60);
    EXPECT_FALSE(gizmo.IsEnabled());
    EXPECT_EQ(gizmo.GetGizmoCenter(), (Vec3{0, 2, 0}));
    EXPECT_EQ(gizmo.GetGizmoSize(), (Vec3{2, 4, 6}));
}
