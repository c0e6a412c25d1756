// The stage camera's orbit, its tweens and the target mover, in a bare world.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "game/camera/GameCameraController.h"
#include "game/camera/GameCameraMoveCtrl.h"
#include "game/camera/GameCameraSetting.h"
#include "game/camera/StageCameraRenderChecks.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/stage/MainGameTestStaticInfo.h"

using game::GameCameraController;
using game::GameCameraMoveCtrl;

namespace {

// Drives the stage camera through a private world that advances in fixed 1/60 s frames, so a
// tween's length can be counted in steps. A test builds a camera and its target, runs a frame to
// let the components start, calls the camera's methods, then steps on and compares distance,
// angles or positions. Most expectations have a small tolerance; exact ones cover values that a
// call sets at once or that must return to a stored start. The screen size and the stage's static
// info live outside the world, so set-up and tear-down handle them for each test.
class CameraWorld : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        // The screen size is global and one test changes it. 1080 by 1920 is the shape that leaves
        // distance and yaw unscaled, so the other tests can expect a plain 12.
        eng::Screen::Set(1080, 1920);
    }
    // Runs before the fixture's members are destroyed, so the world still exists while the static
    // info is cleared.
    void TearDown() override { game::MainGameTestStaticInfo::ClearForTest(); }
    // Converts frames to time for the whole suite: Step(60) is one second, and a 0.25 s tween
    // needs 15 frames.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_World.Frame(1.0 / 60);
    }
    // Fills in the fields before the camera has seen a frame, because the first frame already
    // works with them, as the tall-screen case shows. Another call makes a new pair and points
    // m_Target at the newer target; the returned reference is good only until that camera is
    // destroyed.
    GameCameraController& MakeCamera(float dist = 12, float rotY = 0) {
        eng::GameObject& target = eng::GameObject::Create("StageCameraTarget");
        eng::GameObject& cam = eng::GameObject::Create("StageCamera");
        GameCameraController& c = cam.AddComponent<GameCameraController>();
        c.m_Dist = dist;
        c.m_RotY = rotY;
        c.m_AddHeightDist = 1.5f;
        c.m_Target = &target;
        m_Target = &target;
        return c;
    }
    // Declared before the handle, so it is destroyed after it.
    eng::World m_World;
    eng::Handle<eng::GameObject> m_Target;
};

} // namespace

// The factor is the screen's aspect divided by 9:16. For 1080 by 2340 that is 0.4615 / 0.5625 =
// 0.8205, so yaw 10 becomes 8.205 and distance 12 becomes 12 * 1.2295 = 14.75.
TEST_F(CameraWorld, TallScreensPullTheCameraBackAndOthersKeepTheSceneSettings) {
    struct Case {
        const char* what;
        int w, h;
        float dist, rotY;
    } cases[] = {
        {"16:9 portrait keeps distance and yaw", 1080, 1920, 12, 10},
        {"landscape keeps them too", 1920, 1080, 12, 10},
        {"9:19.5 stretches the distance by about 23 %, yaw to 82 %", 1080, 2340, 12 * (2.05f - 0.8205f), 10 * 0.8205f},
    };
    for (const Case& c : cases) {
        // The size must be in place before the camera's first frame, where the distance and yaw
        // are adjusted.
        eng::Screen::Set(c.w, c.h);
        GameCameraController& cam = MakeCamera(12, 10);
        Step();
        EXPECT_NEAR(cam.GetDist(), c.dist, 0.01f) << c.what;
        EXPECT_NEAR(cam.GetRotY(), c.rotY, 0.01f) << c.what;
        eng::GameObject::Destroy(&cam.GetGameObject());
        Step();
    }
}

TEST_F(CameraWorld, TheOrbitSitsBehindAndAboveTheTargetAndLooksAtIt) {
    GameCameraController& cam = MakeCamera();
    m_Target->GetTransform().SetPosition({1, 0, 50});
    Step(2);
    // Distance 12, pitch 15: (0, 3.11, -11.59) from the target, then 1.5 up.
    const eng::Vec3 p = cam.GetTransform().GetPosition();
    // With the target at (1, 0, 50) the camera belongs at x 1, y 3.106 + 1.5 = 4.606 and z 50 -
    // 11.591 = 38.409.
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_NEAR(p.y, 12 * std::sin(15 * 3.14159265f / 180) + 1.5f, 1e-3f);
    EXPECT_NEAR(p.z, 50 - 12 * std::cos(15 * 3.14159265f / 180), 1e-3f);
    EXPECT_GT(cam.GetTransform().Forward().z, 0.9f);
}

TEST_F(CameraWorld, DistanceAndPitchTweens) {
    GameCameraController& cam = MakeCamera();
    Step();
    // The same distance while moving starts nothing.
    cam.SetDist(12, {}, true, 0.5f);
    EXPECT_FALSE(cam.IsChangeDist());
    // A second distance tween first jumps to the first one's end.
    cam.SetChangeDist(20, 1.0f);
    // Three frames are 0.05 s of a 1 s tween, so the distance must lie strictly between both ends.
    Step(3);
    EXPECT_GT(cam.GetDist(), 12);
    EXPECT_LT(cam.GetDist(), 20);
    cam.SetChangeDist(8, 1.0f);
    // Read without a step in between: the jump to 20 happens inside the second call, and the new
    // tween starts from there.
    EXPECT_FLOAT_EQ(cam.GetDist(), 20) << "jumped to the old end value";
    // 70 frames are about 1.17 s, enough to finish the 1 s tween.
    Step(70);
    EXPECT_NEAR(cam.GetDist(), 8, 1e-3f);
    EXPECT_FALSE(cam.IsChangeDist());

    // The slider's 0..1 is a pitch of 5..80 degrees.
    cam.SetRotXValue(0);
    EXPECT_FLOAT_EQ(cam.GetRotX(), 5);
    cam.SetRotXValue(1);
    EXPECT_FLOAT_EQ(cam.GetRotX(), 80);
}

TEST_F(CameraWorld, APunchClosesInAndComesBackButNeverDisturbsAnotherDistanceTween) {
    GameCameraController& cam = MakeCamera();
    Step();
    cam.SetPunch(0.6f, 0.25f);
    Step(4);   // about 0.07 s: at its deepest
    EXPECT_LT(cam.GetDist(), 12 - 0.4f);
    // With the first 4 this makes 24 frames, or 0.4 s, well past the punch's 0.25 s.
    Step(20);
    EXPECT_NEAR(cam.GetDist(), 12, 1e-3f) << "back where it was";

    // During a pull-back the punch is skipped: the pull-back ends where it was going.
    cam.SetChangeDist(16, 0.5f);
    // The pull-back lasts 30 frames, so the punch arrives when a tenth of it is done. A punch that
    // returned to the distance it found there would end short of 16.
    Step(3);
    cam.SetPunch(0.6f, 0.25f);
    Step(40);
    EXPECT_NEAR(cam.GetDist(), 16, 1e-3f);
}

TEST_F(CameraWorld, TheVictoryCloseUpWinsOverTheGoalPullBackAndItsStop) {
    GameCameraController& cam = MakeCamera();
    Step();
    // Goal entry: pull back towards 14 over 3.5 s; victory turn 1 s later: close-up to 5.75 in 0.6 s;
    // the pull-back's stop arrives 2.5 s after it began.
    cam.SetDist(14, {}, true, 3.5f);
    Step(60);
    cam.SetGoalCamera2(5.75f, {0, 0, 10}, 0.6f);
    // The close-up needs 36 frames and is finished after these 60. The pull-back would need 210,
    // so its stop is called while it would still be under way.
    Step(60);
    cam.SetCameraMoveStop();
    Step(60);
    EXPECT_NEAR(cam.GetDist(), 5.75f, 1e-3f) << "the earlier pull-back or its stop took the close-up away";
}

TEST_F(CameraWorld, AResetStopsTheTweensStillRunning) {
    GameCameraController& cam = MakeCamera();
    Step();
    // Read after the first frame, so that these are the values the running camera starts from, not
    // just the fields set by MakeCamera.
    const float startRotX = cam.GetRotX(), startDist = cam.GetDist();
    cam.SetChangeRotX(true);
    cam.SetChangeDist(30, 2.0f);
    cam.SetGoalCamera();
    Step(5);
    cam.ResetCameraParam();
    // Together with the 5 frames before the reset this outlasts the 2 s tween, so a distance tween
    // that survived would have reached 30 by now.
    Step(120);
    EXPECT_FLOAT_EQ(cam.GetRotX(), startRotX) << "the slope tilt kept running after the reset";
    EXPECT_FLOAT_EQ(cam.GetDist(), startDist);
    EXPECT_FALSE(cam.IsChangeDist());
}

TEST_F(CameraWorld, TheMoverFollowsThePlayerOnlyOnUnlockedAxes) {
    GameCameraController& cam = MakeCamera();
    eng::GameObject& player = eng::GameObject::Create("Player");
    Step();
    cam.SetCameraMove(&player);
    GameCameraMoveCtrl* mover = cam.GetMoveCtrl();
    ASSERT_TRUE(mover);
    // Gives the new mover a frame while player and target both still stand at the origin.
    Step();
    player.GetTransform().SetPosition({1.5f, -3, 20});
    Step();
    eng::Vec3 t = m_Target->GetTransform().GetPosition();
    // Depth follows without any unlocking; only x and y have a switch.
    EXPECT_NEAR(t.z, 20, 1e-4f);
    EXPECT_NEAR(t.x, 0, 1e-4f) << "x is held until unlocked";
    EXPECT_NEAR(t.y, 0, 1e-4f);
    cam.SetIsCameraMoveY(true);
    cam.SetIsCameraMoveX(true);
    // One frame is enough to close the whole gap of 1.5 and -3 once the axes are free; nothing is
    // eased here.
    Step();
    t = m_Target->GetTransform().GetPosition();
    EXPECT_NEAR(t.x, 1.5f, 1e-4f);
    EXPECT_NEAR(t.y, -3, 1e-4f);

    // A camera without a mover ignores the forwarding calls.
    eng::GameObject& farObj = eng::GameObject::Create("StageCamera_Tooi");
    GameCameraController& farCam = farObj.AddComponent<GameCameraController>();
    Step();
    farCam.SetIsCameraMoveX(true);
    farCam.SetGoalGameOverCam();
    EXPECT_EQ(farCam.GetMoveCtrl(), nullptr);
}

TEST_F(CameraWorld, RenderChecksCountOnlyTheNearStageCameraAndLagOneFrame) {
    // The two cameras are plain components set up alike; their objects differ in name and order of
    // creation only.
    eng::GameObject& nearObj = eng::GameObject::Create("StageCamera");
    eng::Camera& nearCam = nearObj.AddComponent<eng::Camera>();
    eng::GameObject& farObj = eng::GameObject::Create("StageCamera_Tooi");
    eng::Camera& farCam = farObj.AddComponent<eng::Camera>();

    eng::GameObject& a = eng::GameObject::Create("Checked");
    auto& is = a.AddComponent<game::GameCameraIsRenderer>();
    auto& stage = a.AddComponent<game::StageCameraIsRenderer>();
    Step();
    // Drawn only by the far camera: never counts.
    is.OnWillRenderObject(farCam);
    stage.OnWillRenderObject(farCam);
    Step();
    EXPECT_FALSE(is.IsRenderer());
    // Drawn by the near camera in frame N: read in frame N + 1, gone in N + 2.
    is.OnWillRenderObject(nearCam);
    stage.OnWillRenderObject(nearCam);
    EXPECT_FALSE(is.IsRenderer()) << "not before the next update";
    Step();
    EXPECT_TRUE(is.IsRenderer());
    EXPECT_FALSE(stage.IsRender()) << "without SetObjs it never switches and reads false";
    Step();
    EXPECT_FALSE(is.IsRenderer());

    // The mesh changer switches its objects off in its first frame and on again after a near draw.
    eng::GameObject& holder = eng::GameObject::Create("Holder");
    // The part has to be a child with a mesh before the changer's first frame, since that is when
    // the changer switches it off.
    eng::GameObject& part = eng::GameObject::Create("Part", &holder.GetTransform());
    part.AddComponent<eng::MeshRenderer>();
    auto& change = holder.AddComponent<game::CameraRendererMeshChange>();
    Step();
    EXPECT_FALSE(part.ActiveSelf()) << "off in the first frame";
    // The callback goes to the changer on the holder, which stays active while its part is off.
    change.OnWillRenderObject(nearCam);
    Step();
    EXPECT_TRUE(part.ActiveSelf()) << "on again once the near camera drew it";
    Step();
    EXPECT_FALSE(part.ActiveSelf());

    // With objects given, the stage check switches them with the visibility.
    eng::GameObject& lamp = eng::GameObject::Create("Lamp");
    // The same component that read false above now reports visibility, because it has an object to
    // switch.
    stage.SetObjs({&lamp});
    stage.OnWillRenderObject(nearCam);
    Step();
    EXPECT_TRUE(lamp.ActiveSelf());
    EXPECT_TRUE(stage.IsRender());
    Step();
    EXPECT_FALSE(lamp.ActiveSelf());
}

TEST_F(CameraWorld, AFixedSettingKeepsItsDistanceFromTheOriginWithTheGivenAngles) {
    eng::GameObject& target = eng::GameObject::Create("Target");
    eng::GameObject& cam = eng::GameObject::Create("Cam");
    // This point is sqrt(25 + 100) = 11.18 from the origin, so a length of 20 after the step must
    // come from m_Dist.
    cam.GetTransform().SetPosition({0, 5, -10});
    auto& setting = cam.AddComponent<game::GameCameraSetting>();
    setting.m_Dist = 20;
    setting.m_RotX = 25;
    setting.m_RotY = 0;
    setting.m_Target = &target;
    Step();
    EXPECT_NEAR(cam.GetTransform().GetPosition().Length(), 20, 1e-3f);
    EXPECT_LT(cam.GetTransform().GetPosition().z, 0) << "on the side where it stood";
    EXPECT_NEAR(cam.GetTransform().GetLocalEulerAngles().x, 25, 1e-2f);
}
