// The stage cameras on a running runner: they follow her where she is drawn
// between the physics steps, so the view advances evenly in every frame at
// every frame rate. The rig is built in the scene's order: the cameras before
// her, the target mover after her.
#include "tests/game/actors/ActorTestWorld.h"

#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "game/camera/GameCameraController.h"
#include "game/camera/GameCameraMoveCtrl.h"

using namespace eng;
using namespace game;
using namespace actors_test;

namespace {

// The fake stage link, with the camera calls passed on to the near camera as the stage does.
class CameraLink : public FakeLink {
public:
    Handle<GameCameraController> m_Near;
    void SetIsCameraMoveX(CameraId cam, bool flag) override {
        if (auto* c = Near(cam)) c->SetIsCameraMoveX(flag);
    }
    void SetIsCameraMoveY(CameraId cam, bool flag) override {
        if (auto* c = Near(cam)) c->SetIsCameraMoveY(flag);
    }
    void SetChangeRotX(CameraId cam, bool flag) override {
        if (auto* c = Near(cam)) c->SetChangeRotX(flag);
    }
    void SetGameOverCam(CameraId cam) override {
        if (auto* c = Near(cam)) c->SetGameOverCam();
    }
    void SetGoalGameOverCam(CameraId cam) override {
        if (auto* c = Near(cam)) c->SetGoalGameOverCam();
    }
    void SetGoalCamera(CameraId cam) override {
        if (auto* c = Near(cam)) c->SetGoalCamera();
    }
    void SetGoalCamera2(CameraId cam, float dist, Vec3 target, float time) override {
        if (auto* c = Near(cam)) c->SetGoalCamera2(dist, target, time);
    }
    void SetDist(CameraId cam, float dist, Vec3 offset, bool isTween, float time) override {
        if (auto* c = Near(cam)) c->SetDist(dist, offset, isTween, time);
    }
    void SetCameraMoveStop(CameraId cam) override {
        if (auto* c = Near(cam)) c->SetCameraMoveStop();
    }

private:
    GameCameraController* Near(CameraId cam) const { return cam == CameraId::Near ? m_Near.Get() : nullptr; }
};

} // namespace

class CameraFollowTest : public ActorTest {
protected:
    CameraFollowTest() { ActorStageLink::Set(&m_CamLink); }

    // The near camera with its target, as the scene holds them (made before the runner).
    GameCameraController& MakeCamera() {
        GameObject& target = GameObject::Create("StageCameraTarget");
        GameObject& cam = GameObject::Create("StageCamera");
        cam.AddComponent<Camera>();
        auto& ctrl = cam.AddComponent<GameCameraController>();
        ctrl.m_AddHeightDist = 3;
        ctrl.m_Target = &target;
        m_CamLink.m_Near = &ctrl;
        m_CamLink.m_Camera = &cam;
        m_Made.emplace_back(&target);
        m_Made.emplace_back(&cam);
        return ctrl;
    }
    // Everything made for one row of a table goes.
    void Clear(GamePlayerCtrl& her) {
        GameObject::Destroy(&her.GetGameObject());
        for (auto& h : m_Made)
            if (GameObject* g = h.Get()) GameObject::Destroy(g);
        m_Made.clear();
        Frame();
    }

    CameraLink m_CamLink;
    std::vector<Handle<GameObject>> m_Made;
};

TEST_F(CameraFollowTest, TheViewAdvancesEvenlyInEveryFrameWhileSheRuns) {
    for (double fps : {30.0, 60.0, 120.0, 144.0}) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        m_Fps = fps;
        m_Made.emplace_back(&Floor(-10, 200));
        GameCameraController& cam = MakeCamera();
        GamePlayerCtrl& her = Runner({0, 0, 0}, 20);
        cam.SetCameraMove(&her.GetGameObject());
        RunFor(0.5);
        const Transform& eye = cam.GetTransform();
        float lastZ = eye.GetPosition().z;
        const float gap = eye.GetPosition().z - her.GetTransform().GetPosition().z;
        std::vector<float> steps;
        for (int i = 0; i < int(fps); ++i) {
            Frame();
            const float z = eye.GetPosition().z;
            steps.push_back(z - lastZ);
            lastZ = z;
            // Where she is drawn is where the camera looks from.
            EXPECT_NEAR(z - her.GetTransform().GetPosition().z, gap, 1e-3f) << "frame " << i;
        }
        const float expected = GamePlayerCtrl::DefaultMaxMoveSpeed / float(fps);
        const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
        EXPECT_GT(*lo, expected * 0.98f) << "smallest advance in a frame";
        EXPECT_LT(*hi, expected * 1.02f) << "largest advance in a frame";
        Clear(her);
    }
}

TEST_F(CameraFollowTest, TheViewFollowsTheGoalRunEvenly) {
    for (double fps : {30.0, 60.0, 120.0, 144.0}) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        m_Fps = fps;
        m_Made.emplace_back(&Floor(-10, 20));
        GameObject* goal = Spawn("Prefab/Goal/Goal_002", {0, 0, 20});
        ASSERT_NE(goal, nullptr);
        m_Made.emplace_back(goal);
        GameCameraController& cam = MakeCamera();
        GamePlayerCtrl& her = Runner({0, 0, 14}, 20);
        cam.SetCameraMove(&her.GetGameObject());
        ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::GoalIn; }, 2));
        her.SetGoalDriftX(0);
        // Past the speed-up (15 units a second from about 0.26 s on).
        RunFor(0.4);
        const Transform& eye = cam.GetTransform();
        float lastZ = eye.GetPosition().z;
        std::vector<float> steps;
        for (int i = 0; i < int(fps / 2); ++i) {
            Frame();
            steps.push_back(eye.GetPosition().z - lastZ);
            lastZ = eye.GetPosition().z;
        }
        const float expected = 15 / float(fps);
        const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
        EXPECT_GT(*lo, expected * 0.98f) << "smallest advance in a frame";
        EXPECT_LT(*hi, expected * 1.02f) << "largest advance in a frame";
        Clear(her);
    }
}
