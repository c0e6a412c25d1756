// The stage cameras on a running runner: they follow her where she is drawn
// between the physics steps, so the view advances evenly in every frame at
// every frame rate, and they keep her in sight through a hole drop. The rig is
// built in the scene's order: the cameras before her, the target mover after her.
#include "tests/game/actors/ActorTestWorld.h"

#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SightLine.h"
#include "engine/ui/Canvas.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/camera/CameraStageLink.h"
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
    void SetDropCamera(CameraId cam) override {
        if (auto* c = Near(cam)) c->SetDropCamera();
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

// The cameras' way to the stage: only the registry's player is asked for.
class PlayerLink : public CameraStageLink {
public:
    Handle<GameObject> m_Player;
    GameObject* GetPlayer() override { return m_Player.Get(); }
    GameObject* CreateWindStreak(Transform&, float) override { return nullptr; }
};

} // namespace

class CameraFollowTest : public ActorTest {
protected:
    CameraFollowTest() {
        ActorStageLink::Set(&m_CamLink);
        CameraStageLink::Set(&m_PlayerLink);
    }
    ~CameraFollowTest() override { CameraStageLink::Set(nullptr); }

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
    PlayerLink m_PlayerLink;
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

// The roll down a real slope between the two real floors, to the landing:
// through the drop (or the flight off the end) no floor, ramp or slab of the
// course stands between the camera and her, and none reaches into the
// camera's near plane, at 30, 60 and 120 fps.
TEST_F(CameraFollowTest, ThroughTheDropNoSlabHidesHerOrCutsTheView) {
    struct Case {
        const char* name;
        int slope, fit;
        float x;
    };
    const Case cases[] = {
        {"thin, through the first row of the sieve", 4, 3, 0},
        {"middling, further down the ladder, in an edge lane", 1, 25, -2},
        {"fat, off the end of the big drop", 5, 60, 0},
    };
    for (const Case& c : cases)
        for (double fps : {30.0, 60.0, 120.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << fps << " fps");
            m_Fps = fps;
            EventCapture events;
            GameObject* floor0 = Spawn("Prefab/Stage/Stage_001", {0, 0, 0});
            GameObject* floor1 = Spawn("Prefab/Stage/Stage_001", {0, -45, 230});
            ASSERT_TRUE(floor0 && floor1);
            floor1->GetTransform().Find("Floor2")->GetGameObject().SetActive(false);
            GameObject* slope = Spawn("Prefab/Slope/Slope_00" + std::to_string(c.slope) + " Copy", {});
            ASSERT_NE(slope, nullptr);
            slope->GetTransform().SetParent(&floor0->GetTransform(), false);
            slope->GetTransform().SetLocalPosition({0, 0, 130});
            m_CamLink.m_NextStage = floor1;
            for (GameObject* g : {floor0, floor1}) m_Made.emplace_back(g);
            GameCameraController& cam = MakeCamera();
            Camera& lens = *cam.GetGameObject().GetComponent<Camera>();
            lens.m_NearClip = 0.3f;
            GamePlayerCtrl& her = Runner({c.x, 0, 120}, c.fit);
            m_PlayerLink.m_Player = &her.GetGameObject();
            cam.SetCameraMove(&her.GetGameObject());
            // The course's solid pieces: every opaque renderer of the floors and the slope.
            std::vector<const MeshRenderer*> solids;
            for (GameObject* root : {floor0, floor1})
                for (const MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
                    if (!r->GetSharedMaterial() || !r->GetSharedMaterial()->IsBlended()) solids.push_back(r);
            // Each frame: the line from the camera to her, and the edges of its near plane, touch no solid.
            int frame = 0;
            auto check = [&] {
                ++frame;
                const Transform& eye = cam.GetTransform();
                const Vec3 at = eye.GetPosition(), fwd = eye.Forward(), right = eye.Right(), up = eye.Up();
                const Vec3 focus = her.GetTransform().GetPosition() + Vec3{0, GameCameraController::SightHeight, 0};
                const float h = lens.m_NearClip * std::tan(lens.m_FieldOfView * 3.14159265f / 360), w = h * lens.Aspect();
                const Vec3 mid = at + fwd * lens.m_NearClip;
                const Vec3 corners[4] = {mid + right * w + up * h, mid - right * w + up * h, mid - right * w - up * h,
                                         mid + right * w - up * h};
                for (const MeshRenderer* r : solids) {
                    const Mesh* mesh = r->DrawnMesh();
                    if (!mesh || !r->IsActiveAndEnabled()) continue;
                    const Mat4& m = r->GetTransform().GetLocalToWorld();
                    float in, out;
                    EXPECT_FALSE(SegmentNearBox(m, mesh->boundsMin, mesh->boundsMax, at, focus, 0, in, out))
                        << r->GetGameObject().GetPath() << " stands between the camera and her, frame " << frame;
                    for (int k = 0; k < 4; ++k)
                        EXPECT_FALSE(SegmentNearBox(m, mesh->boundsMin, mesh->boundsMax, corners[k], corners[(k + 1) % 4],
                                                    0, in, out))
                            << r->GetGameObject().GetPath() << " reaches into the near plane, frame " << frame;
                }
            };
            EXPECT_TRUE(RunUntil([&] {
                check();
                return m_CamLink.m_NextStageMoves > 0;
            }, 12)) << "she never landed";
            for (int i = 0; i < int(fps / 2); ++i) {   // and on along the next floor
                Frame();
                check();
            }
            EXPECT_EQ(events.Lines(c.fit >= 50 ? "roll_off" : "hole").size(), 1u);
            m_CamLink.m_NextStageMoves = 0;
            Clear(her);
        }
}

// The fit numbers as the running view shows them, on a tall and a 16:9 phone:
// every mob's number that is not hidden behind a nearer body, in every row
// from behind her to far ahead, sits on its own head on screen (no other head
// is nearer its plate's foot), and hers is bigger than every plate ahead of her.
TEST_F(CameraFollowTest, EveryFitNumberSitsOnItsOwnHead) {
    struct Screen {
        int w, h;
    };
    for (Screen size : {Screen{1080, 2340}, Screen{1080, 1920}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        eng::Screen::Set(size.w, size.h);
        m_Made.emplace_back(&Floor(-20, 80));
        GameCameraController& cam = MakeCamera();
        const Camera& lens = *cam.GetGameObject().GetComponent<Camera>();
        GamePlayerCtrl& her = Runner({0, 0, 0}, 20, false);
        cam.SetCameraMove(&her.GetGameObject());
        // Rows 2 apart, as the builder sets them, from two rows behind her to 40 ahead, thin to fat.
        std::vector<GameEnemyCtrl*> mobs;
        const int fits[] = {5, 20, 35, 45, 60};
        for (int row = -2; row <= 20; ++row)
            for (int lane = -2; lane <= 2; ++lane) {
                GameEnemyCtrl& m = Mob({float(lane), 0, 2.0f * float(row) + (row < 0 ? -1.0f : 4.0f)}, fits[(row + lane + 4) % 5]);
                m_Made.emplace_back(&m.GetGameObject());
                mobs.push_back(&m);
            }
        RunFor(0.3);   // the bodies settle into their sizes
        auto screenOf = [&](Vec3 p) {
            const Vec3 s = lens.WorldToScreenPoint(p);
            return Vec2{s.x, s.y};
        };
        auto head = [](const GameEnemyCtrl& m) {
            return m.GetTransform().GetPosition() + Vec3{0, 1.8f * m.m_BodyParts->GetTransform().GetLocalScale().y, 0};
        };
        auto plateFoot = [](const GameObject& gauge) {
            return gauge.GetComponentInChildren<Canvas>(true)->GetTransform().GetPosition() - Vec3{0, GaugeHeight(gauge) / 2, 0};
        };
        // A plate whose foot a body nearer the camera hides is not seen there (the plates are depth-tested).
        const Vec3 eye = cam.GetTransform().GetPosition();
        auto hidden = [&](Vec3 p, const GameEnemyCtrl* own) {
            for (const GameEnemyCtrl* o : mobs) {
                const Vec3 at = o->GetTransform().GetPosition();
                if (o == own || at.z >= p.z || at.z <= eye.z) continue;
                const Vec3 on = eye + (p - eye) * ((at.z - eye.z) / (p.z - eye.z));
                const Vec3 scale = o->m_BodyParts->GetTransform().GetLocalScale();
                if (std::abs(on.x - at.x) < 0.3f * scale.x && on.y < head(*o).y) return true;
            }
            return false;
        };
        int seen = 0;
        for (const GameEnemyCtrl* m : mobs) {
            const Canvas* canvas = m->GetGameObject().GetComponentInChildren<Canvas>(true);
            ASSERT_NE(canvas, nullptr);
            if (hidden(plateFoot(canvas->GetGameObject()), m)) continue;
            ++seen;
            const Vec2 foot = screenOf(plateFoot(canvas->GetGameObject()));
            // Its own head is the nearest, or within two pixels of the nearest (a head its plate covers).
            const GameEnemyCtrl* nearest = nullptr;
            float best = 1e9f;
            for (const GameEnemyCtrl* o : mobs) {
                const Vec2 d = screenOf(head(*o)) - foot;
                if (d.Length() < best) best = d.Length(), nearest = o;
            }
            const float own = (screenOf(head(*m)) - foot).Length();
            EXPECT_LE(own, best + 2) << "the number of the mob at " << m->GetTransform().GetPosition().x << ", "
                                     << m->GetTransform().GetPosition().z << " is " << own << " px from its head, "
                                     << best << " from the head of the one at " << nearest->GetTransform().GetPosition().x
                                     << ", " << nearest->GetTransform().GetPosition().z;
        }
        EXPECT_GT(seen, int(mobs.size()) / 2);
        // Hers: bigger on screen than any plate ahead of her.
        GameObject& gauge = her.GetGameObject().GetTransform().Find("Slider_HPGauge")->GetGameObject();
        auto shown = [&](const GameObject& g) {
            const Vec3 c = g.GetComponentInChildren<Canvas>(true)->GetTransform().GetPosition();
            return (screenOf(c + Vec3{0, GaugeHeight(g) / 2, 0}) - screenOf(c - Vec3{0, GaugeHeight(g) / 2, 0})).Length();
        };
        const float mine = shown(gauge);
        for (const GameEnemyCtrl* m : mobs) {
            if (m->GetTransform().GetPosition().z > 0) {
                EXPECT_GT(mine, shown(m->GetGameObject().GetComponentInChildren<Canvas>(true)->GetGameObject()) * 1.3f);
            }
        }
        Clear(her);
        m_Made.clear();
    }
}
