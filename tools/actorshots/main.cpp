// fitrun-actorshots: the runner on a small course of the real templates,
// rendered offscreen at phone size, with a picture at each moment worth
// looking at: a duel, the roll, the landing grade, the pin strike.
//   fitrun-actorshots OUT_DIR [WIDTHxHEIGHT] [FPS]
// It also prints how the run ended (grade, knocked pins, fit), so runs at
// different frame rates can be compared.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/FileUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/actors/GameFoodCtrl.h"
#include "game/actors/GamePinAllCtrl.h"
#include "game/actors/GamePinCtrl.h"
#include "game/actors/GamePlayerCtrl.h"
#include "game/app/GameComponents.h"
#include "tools/charactergen/CharacterShowcasePose.h"

using namespace eng;
using namespace game;

namespace {

// Follows her like the stage camera: behind and above, steeper on the slope.
class ChaseCam : public Component {
    ENG_COMPONENT(ChaseCam)
public:
    // Looked up again each frame; once she is gone the camera stays where it was.
    Handle<GamePlayerCtrl> m_Player;
    // These match the flat-ground goals in LateUpdate, so the camera does not swing when the run
    // starts.
    float m_Pitch = 15, m_Dist = 14.75f;
    void LateUpdate() override {
        GamePlayerCtrl* p = m_Player.Get();
        if (!p) return;
        const bool steep = p->GetActionProc() == GamePlayerCtrl::Roll || p->GetActionProc() == GamePlayerCtrl::Fall;
        const float dt = Time::DeltaTime();
        // Moves a fraction of the remaining way each frame. At 60 fps the fraction is 3/60 = 0.05,
        // so a change from 15 to 45 degrees begins with a step of 1.5. The cap at 1 keeps a long
        // frame from overshooting the goal.
        m_Pitch += ((steep ? 45.0f : 15.0f) - m_Pitch) * std::min(1.0f, 3 * dt);
        const float goal = p->GetActionProc() == GamePlayerCtrl::GoalIn ? 11.0f : 14.75f;
        m_Dist += (goal - m_Dist) * std::min(1.0f, 2 * dt);
        const Vec3 her = p->GetTransform().GetPosition();
        // X stays 0: the camera follows her height and progress but not her steps to the side.
        const Vec3 target{0, her.y + 0.5f, her.z};
        const float a = m_Pitch * 3.14159265f / 180;
        // At the starting values the eye is 14.75 * sin 15 + 1.5 = 5.3 above the target and 14.75
        // * cos 15 = 14.2 behind it.
        const Vec3 eye = target + Vec3{0, std::sin(a) * m_Dist + 1.5f, -std::cos(a) * m_Dist};
        GetTransform().SetPosition(eye);
        // The point looked at is raised by the same 1.5 as the eye, so the view slopes down by
        // exactly m_Pitch.
        GetTransform().LookAt(target + Vec3{0, 1.5f, 0});
    }
};

// Stands in for the stage: the actors ask it for objects and report to it, and it answers from the
// handles main fills in while it builds the course. Until a handle is set, its getter answers null
// or 0.
class ShotLink : public ActorStageLink {
public:
    Handle<GameObject> m_Root, m_Next, m_Camera;
    Handle<GamePinAllCtrl> m_Pins;
    Handle<GamePlayerCtrl> m_Player;
    GameObject* GetRootObject() override { return m_Root.Get(); }
    // There is one floor to move on to, so the argument is ignored.
    GameObject* GetNextStage(int) override { return m_Next.Get(); }
    Transform* GetCameraTransform(CameraId) override { return m_Camera ? &m_Camera->GetTransform() : nullptr; }
    std::shared_ptr<Sprite> GetFaceIcon(int f) override {
        static const char* const names[] = {"bad", "good", "nice", "great", "marvelous", "exelent", "awesome"};
        // The order of the names is the mapping from face number to picture, and each name becomes
        // part of the resource path, so it must stay spelled as the asset is. Numbers outside 0 to
        // 6 give null.
        return f >= 0 && f < 7 ? Resources::Load<Sprite>(std::string("UI/Textures/FaceIcon/") + names[f]) : nullptr;
    }
    int GetBreakPinNum() override { return m_Pins ? m_Pins->GetBreakPinNum() : 0; }
    void SetPinCountUp(bool isSkip) override {
        // No count-up is played here: unless it is skipped, she is sent straight on to her clear
        // state.
        if (!isSkip && m_Player) m_Player->SetClearProc();
    }
};

// Returns null when the template cannot be loaded or instantiated. The position is set after
// parenting and is a world position, so callers give course coordinates even for children of a
// floor that is itself moved.
GameObject* Spawn(const std::string& path, Vec3 pos, Transform* parent = nullptr) {
    std::shared_ptr<Template> t = LoadTemplate(path);
    GameObject* g = t ? t->Instantiate(parent) : nullptr;
    if (g) g->GetTransform().SetPosition(pos);
    return g;
}

// The floor icon as the main-game scene has it.
GameObject* IconFromScene(Transform& parent) {
    std::string text;
    Json scene;
    // The first resource root whose copy of the scene both reads and parses wins.
    for (const std::string& root : Resources::Roots())
        if (ReadWholeFile(root + "/scenes/MainGameTest.json", text) && ParseJson(text, scene)) break;
    // Depth-first search by name through nested children. It is a std::function because the lambda
    // has to call itself. The pointer it returns points into scene, which must outlive its use.
    std::function<const Json*(const Json&)> find = [&](const Json& o) -> const Json* {
        if (o.IsObject() && o.Has("name") && o["name"].IsString() && o["name"].AsString() == "UI_Fall_Icon_001") return &o;
        if (o.IsObject() && o.Has("children"))
            for (const Json& c : o["children"].Items())
                if (const Json* f = find(c)) return f;
        return nullptr;
    };
    if (!scene.IsObject() || !scene.Has("objects")) return nullptr;
    for (const Json& o : scene["objects"].Items())
        if (const Json* icon = find(o)) {
            Template t(*icon, "MainGameTest.json");
            return t.Instantiate(&parent);
        }
    return nullptr;
}

} // namespace

// Builds the course, starts the run, then steps the world at a fixed time step while watching for
// the moments to photograph. Exit codes are 2 for a bad argument, 1 when a floor cannot be loaded
// and 0 otherwise, even if some moments never came.
int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    PlatformOptions o;
    o.headless = true;
    o.width = 1080;
    o.height = 2340;
    if (argc > 2 && !eng::CommandLine::ParseSize(argv[2], o.width, o.height)) {
        Log::Error("bad size ", argv[2]);
        return 2;
    }
    const double fps = argc > 3 ? std::atof(argv[3]) : 60.0;
    // atof gives 0 for text that is not a number, so this range check rejects that too. The
    // default of 60 passes, so argv[3] exists whenever the message is printed.
    if (fps < 10 || fps > 1000) {
        Log::Error("bad frame rate ", argv[3]);
        return 2;
    }
    World world;
    auto& platform = world.AddSystem(Platform::Create(o));
    world.AddSystem(std::make_unique<UiSystem>());
    world.AddSystem(std::make_unique<SceneManager>());
    world.AddSystem(std::make_unique<PhysicsWorld>());
    world.AddSystem(std::make_unique<AnimationSystem>());
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(platform, o));
    render.SetDrawOnlyForScreenshots(true);
    InitAssets();
    // All component types and asset loaders are registered before the first object of the course
    // is built.
    RegisterRenderComponents();
    RegisterPhysicsComponents();
    eng::RegisterUiComponents();
    RegisterAnimComponents();
    RegisterAnimAssetLoaders();
    RegisterRenderAssetLoaders();
    chargen::RegisterCharacterContent();
    RegisterActorsComponents();
    RegisterComponent<ChaseCam>();
    // A fixed seed gives each run the same random sequence, so differences between two runs come
    // from the frame rate or the code.
    Random::Seed(4);

    ShotLink link;
    // Set before any actor is created. The link is a local of main, so it is taken out again at
    // the end.
    ActorStageLink::Set(&link);
    GameObject& light = GameObject::Create("Light");
    light.GetTransform().SetEulerAngles({50, -30, 0});
    light.AddComponent<Light>();
    GameObject& root = GameObject::Create("Root");
    GameObject& stageRoot = GameObject::Create("StageRoot", &root.GetTransform());
    // The icon is optional: without the scene file the run goes on without it.
    if (GameObject* icon = IconFromScene(stageRoot.GetTransform())) icon->SetActive(false);
    link.m_Root = &root;

    // Floor 0 with the slope at its end; floor 1 below with the goal and a rack of pins.
    GameObject* floor0 = Spawn("Prefab/Stage/Stage_001", {0, 0, 0}, &stageRoot.GetTransform());
    // The second floor starts 45 lower and 230 further on, so her height alone tells which floor
    // she is on; the landing shot relies on this.
    GameObject* floor1 = Spawn("Prefab/Stage/Stage_001", {0, -45, 230}, &stageRoot.GetTransform());
    if (!floor0 || !floor1) return 1;
    if (Transform* far = floor1->GetTransform().Find("Floor2")) far->GetGameObject().SetActive(false);
    link.m_Next = floor1;
    Spawn("Prefab/Slope/Slope_001 Copy", {0, 0, 130}, &floor0->GetTransform());
    // A world position again: 60 past the start of floor 1, although the goal is its child.
    GameObject* goal = Spawn("Prefab/Goal/Goal_002", {0, -45, 290}, &floor1->GetTransform());
    GameObject& pinRoot = goal->GetTransform().Find("SetRoot")->GetGameObject();
    auto& pins = pinRoot.AddComponent<GamePinAllCtrl>();
    link.m_Pins = &pins;
    // Row r has slots from -r to r in steps of 2, and those beyond 4 are dropped, so the rack
    // widens to five pins and then alternates between four and five: 1+2+3+4+5+4+5+4 = 28 pins.
    // Neighbours in a row are 1 unit apart.
    for (int row = 0; row < 8; ++row)
        for (int col = -row; col <= row; col += 2) {
            if (std::abs(col) > 4) continue;
            // Only even rows have a middle slot, so of rows 5 to 7 just row 6 gets a big pin.
            const bool big = row >= 5 && col == 0;
            const float val = big ? 2.0f : (row >= 4 ? 1.5f : 1.0f);
            GameObject* pin = Spawn("Prefab/Goal/Kegel_001", {col * 0.5f, 0, 0}, &pinRoot.GetTransform());
            // Replaces the world position Spawn gave with one relative to the rack's root: the
            // first row is 12 in, the others 1.1 apart.
            pin->GetTransform().SetLocalPosition({col * 0.5f, 0, 12.0f + row * 1.1f});
            // Size and mass both follow val: the big pin is scaled to 0.5 with mass 3, a plain one
            // to 0.25 with mass 1.5.
            pin->GetTransform().SetLocalScale(Vec3::One() * (0.25f * val));
            pin->GetComponent<Rigidbody>()->SetMass(1.5f * val);
            auto& ctrl = pin->AddComponent<GamePinCtrl>();
            ctrl.SetInfo(pins, val, big ? PinColorId::Col_Red : (val > 1 ? PinColorId::Col_Yellow : PinColorId::Col_Blue));
            pins.AddPinCtrl(ctrl);
        }

    // The runner and a few mobs and food on floor 0.
    GameObject& setRoot = GameObject::Create("SetRoot", &root.GetTransform());
    GameObject* her = Spawn("Prefab/Human/Human_Woman_Pre_003", {0, 0, 0}, &setRoot.GetTransform());
    her->SetName("Player");
    her->SetTag("Player");
    auto& player = her->AddComponent<GamePlayerCtrl>();
    link.m_Player = &player;
    // She starts with a fit of 22, so the mob with 25 is the only one that begins above her.
    const float mobFits[5] = {9, 4, 25, 6, 12};
    for (int i = 0; i < 5; ++i) {
        // The five stand abreast at x -2 to 2, past the last food at z 24.
        GameObject* m = Spawn("Prefab/Human/Human_Man_Pre_001", {float(i - 2), 0, 34}, &floor0->GetTransform());
        m->SetTag("Enemy");
        m->AddComponent<GameEnemyCtrl>().SetInfo(int(mobFits[i]));
    }
    static const char* const foods[] = {"Prefab/Food/Food_Donut_02", "Prefab/Food/Food_Pie_Cherry",
                                        "Prefab/Food/Food_Soda_Can_02"};
    // Nine pieces in one line at z 8 to 24, three of each kind in turn. A kind that cannot be
    // loaded leaves gaps.
    for (int i = 0; i < 9; ++i) {
        GameObject* f = Spawn(foods[i % 3], {0, 0, 8.0f + 2.0f * float(i)}, &floor0->GetTransform());
        if (!f) continue;
        f->SetTag("Child");
        f->GetTransform().SetLocalScale(f->GetTransform().GetLocalScale() * 2.0f);
        // Reuses the controller if the template brings one, so the object does not end up with
        // two.
        auto* food = f->GetComponent<GameFoodCtrl>();
        if (!food) food = &f->AddComponent<GameFoodCtrl>();
        food->SetInfo(2);
    }
    GameObject& cam = GameObject::Create("StageCamera");
    auto& camera = cam.AddComponent<Camera>();
    camera.m_FarClip = 1700;
    cam.AddComponent<ChaseCam>().m_Player = &player;
    link.m_Camera = &cam;

    // One frame runs before her fit is set and she is started, so both calls act on a player that
    // has already been through a frame.
    world.Frame(1.0 / fps);
    player.SetFitPoint(22);
    player.SetStart();

    // A picture waits for its condition (at is -1), then for its time (at is set), then is done.
    // Delay is in seconds of simulated time.
    struct Shot {
        const char* name;
        std::function<bool()> when;
        double delay;
        double at = -1;
        bool done = false;
    };
    // The conditions capture player by reference and are polled once a frame. Landing needs three
    // things together, since running alone is also true on floor 0: a face grade has been given
    // and she is below -20, well under the first floor.
    std::vector<Shot> shots = {
        {"duel", [&] { return player.GetActionProc() == GamePlayerCtrl::Push; }, 0.2},
        {"roll", [&] { return player.GetActionProc() == GamePlayerCtrl::Roll; }, 0.45},
        {"landing", [&] { return player.GetActionProc() == GamePlayerCtrl::Run && player.GetFaceType() != GamePlayerCtrl::FaceType::None && player.GetTransform().GetPosition().y < -20; }, 0.35},
        {"pins", [&] { return player.GetActionProc() == GamePlayerCtrl::GoalIn; }, 1.6},
        {"dance", [&] { return player.GetAnimId() == GamePlayerCtrl::AnimationTransitionId::isDanceGrade3 || player.GetAnimId() == GamePlayerCtrl::AnimationTransitionId::isDanceAwesome; }, 1.0},
    };
    // In the goal she is kept on the centre line (no sideways push), to meet the rack.
    double t = 0;
    // Gives up after 60 simulated seconds, 3600 frames at 60 fps, so a run that gets stuck still
    // ends.
    for (int frame = 0; frame < int(60 * fps); ++frame) {
        t += 1.0 / fps;
        if (player.GetActionProc() == GamePlayerCtrl::GoalIn && player.IsGoalIn()) {
            player.SetGoalDriftX(0);
            Rigidbody* body = her->GetComponent<Rigidbody>();
            // Clears the upward speed as well as the sideways one; only the forward speed is kept.
            body->SetVelocity({0, 0, body->GetVelocity().z});
        }
        for (Shot& s : shots) {
            // The time is fixed when the condition first holds, and the condition is not asked
            // again: a duel first seen at 5.0 s is taken on the first frame at or after 5.2 s,
            // even if it is over by then.
            if (!s.done && s.at < 0 && s.when()) s.at = t + s.delay;
            if (!s.done && s.at >= 0 && t >= s.at) {
                // Requested before the step below, so the frame about to run can serve it.
                render.RequestScreenshot(out + "/" + s.name + ".png");
                s.done = true;
            }
        }
        world.Frame(1.0 / fps);
        bool all = true;
        for (const Shot& s : shots) all = all && s.done;
        if (all) break;
    }
    world.Frame(1.0 / fps);
    for (const Shot& s : shots) Log::Info(s.name, s.done ? " written" : " never happened");
    std::printf("fps %g: landing grade %s, pins knocked %d, fit %d, at (%.2f, %.2f)\n", fps,
                FaceTypeName(int(player.GetFaceType())), pins.GetBreakPinNum(), player.GetFitPoint(),
                her->GetTransform().GetPosition().x, her->GetTransform().GetPosition().z);
    // Locals are destroyed in reverse order, so link goes before world. Clearing it here keeps
    // actors torn down with the world from reaching a dead link.
    ActorStageLink::Set(nullptr);
    return 0;
}
