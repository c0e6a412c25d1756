/*
 * Exercises an animator through a small controller held as JSON text, reading the result back both
 * as state information and as the position of one bone. The fixture builds a rig with a child bone
 * and calls Evaluate directly, so a test decides exactly how many steps of which size have passed.
 * The usual course is one step to enter the default state, then parameters, then one step to take
 * the transition, then more steps to advance the clip. Later tests run a World instead, to check
 * the order of evaluation against component updates and what happens to rigs nobody sees.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

// "Bone" x tells which clip is playing: Idle 0, Run ramps 0..1 per cycle,
// Punch 5, Land ramps 0..2 and holds, Dead puts y at 3, Spin ramps z.
const char* ControllerJson = R"({
  "parameters": [{"name": "isRun"}, {"name": "isDead"}, {"name": "isPunch"}, {"name": "isLand"},
                 {"name": "isSpin"}, {"name": "runSpeed", "type": "float", "default": 1}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"length": 1, "curves": [{"path": "Bone", "property": "position", "keys": [[0, 0, 0, 0]]}]}},
    {"name": "Run", "speedParameter": "runSpeed",
     "clip": {"length": 1, "curves": [{"path": "Bone", "property": "position", "interpolation": "linear",
                                        "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]}},
    {"name": "Punch", "loop": false,
     "clip": {"length": 0.5, "curves": [{"path": "Bone", "property": "position", "keys": [[0, 5, 0, 0]]}]}},
    {"name": "Land", "loop": false,
     "clip": {"length": 1, "curves": [{"path": "Bone", "property": "position", "interpolation": "linear",
                                        "keys": [[0, 0, 0, 0], [1, 2, 0, 0]]}]}},
    {"name": "Dead", "clip": {"length": 1, "curves": [{"path": "Bone", "property": "position", "keys": [[0, 0, 3, 0]]}]}},
    {"name": "Spin", "clip": {"length": 1, "curves": [{"path": "Bone", "property": "position", "interpolation": "linear",
                                                        "keys": [[0, 0, 0, 0], [1, 0, 0, 1]]}]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "isRun"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "isRun", "value": false}]},
    {"from": "Punch", "to": "Run", "exitTime": 1},
    {"from": "Land", "to": "Run", "conditions": [{"parameter": "isRun"}]},
    {"from": "AnyState", "to": "Dead", "conditions": [{"parameter": "isDead"}]},
    {"from": "AnyState", "to": "Punch", "conditions": [{"parameter": "isPunch"}]},
    {"from": "AnyState", "to": "Land", "conditions": [{"parameter": "isLand"}]},
    {"from": "AnyState", "to": "Spin", "conditions": [{"parameter": "isSpin"}], "canTransitionToSelf": true}
  ]
})";

constexpr float Dt = 1.0f / 64.0f;   // exact in binary, so frame counts land on clip times

// Turns each problem reported while reading the controller into a test failure, then returns the
// controller all the same. A controller text used here therefore has to load without a single
// complaint, even in tests about warnings that come later, at binding or playback.
std::shared_ptr<AnimatorController> LoadController(const char* text) {
    Json j;
    EXPECT_TRUE(ParseJson(text, j));
    std::vector<std::string> problems;
    auto ctl = AnimatorController::FromJson(j, "test", problems);
    for (const auto& p : problems) ADD_FAILURE() << p;
    return ctl;
}

// The tests with row tables call SetUp again for each row. That builds another rig in the same
// World and points the three members at it, so parameters and state start from their defaults.
// Rigs of earlier rows stay in the World but are no longer stepped, since Step evaluates
// m_Animator alone and no AnimationSystem is added here.
class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        m_Rig = &GameObject::Create("Rig");
        // The curves address their target by the path "Bone" below the animator's object, so this
        // name and this parent must match the controller text.
        m_Bone = &GameObject::Create("Bone", &m_Rig->GetTransform());
        m_Animator = &m_Rig->AddComponent<Animator>();
        m_Animator->SetController(LoadController(ControllerJson));
    }
    // Calls Evaluate without running a World frame. The first step after SetController enters the
    // default state; a parameter set beforehand takes effect at the next one.
    void Step(int frames, float dt = Dt) {
        for (int i = 0; i < frames; ++i) m_Animator->Evaluate(dt);
    }
    std::string State() const { return m_Animator->GetCurrentStateInfo().name; }
    // Counts whole cycles as well as the fraction: a looping clip one and a quarter lengths in
    // reads 1.25, not 0.25.
    float Normalized() const { return m_Animator->GetCurrentStateInfo().normalizedTime; }
    Vec3 Bone() const { return m_Bone->GetTransform().GetLocalPosition(); }

    World m_World;
    GameObject* m_Rig = nullptr;
    GameObject* m_Bone = nullptr;
    Animator* m_Animator = nullptr;
};

} // namespace

TEST_F(AnimatorFixture, BoolSwitchMovesToItsState) {
    using Frame = std::vector<std::pair<const char*, bool>>;   // bools set before one evaluation
    struct Row {
        // Names the failure that the row would reveal, not the expected behaviour, so it reads
        // correctly as the message of a failed check.
        const char* fault;
        std::vector<Frame> frames;
        const char* expect;
        float boneY;   // 3 only while Dead plays
    };
    const std::vector<Row> rows = {
        {"nothing set leaves the default state", {}, "Idle", 0},
        {"a state transition on a bool does not fire", {{{"isRun", true}}}, "Run", 0},
        {"an any-state bool does not fire", {{{"isDead", true}}}, "Dead", 3},
        {"a held state is not entered", {{{"isLand", true}}}, "Land", 0},
        {"a false condition does not return", {{{"isRun", true}}, {{"isRun", false}}}, "Idle", 0},
        // The switch of a behaviour script: old parameter off, new one on, before one evaluation.
        {"switching in one frame loses the new parameter", {{{"isRun", true}}, {{"isRun", false}, {"isDead", true}}}, "Dead", 3},
    };
    for (const Row& r : rows) {
        // A fresh rig per row keeps the bools of one row from holding in the next.
        SetUp();
        Step(1);   // enter the default state
        for (const Frame& f : r.frames) {
            for (auto [name, value] : f) m_Animator->SetBool(name, value);
            Step(1);
        }
        EXPECT_EQ(State(), r.expect) << r.fault;
        // The first row makes no transition after entering the default state, so the check on the
        // start time applies to the others. It pins down that the evaluation which takes a
        // transition does not also advance the new state by its dt.
        if (!r.frames.empty()) {
            EXPECT_NEAR(Normalized(), 0, 1e-6f) << "a state entered this frame starts at its beginning: " << r.fault;
        }
        EXPECT_NEAR(Bone().y, r.boneY, 1e-4f) << r.fault;
    }
}

// Punch lasts 0.5 s, which is 32 steps of 1/64 s. It is entered at time 0, so 31 further steps
// give 31/32, about 0.97, and the 32nd reaches the exit time of 1 and moves on to Run.
TEST_F(AnimatorFixture, ExitTimeReturnsToTheRun) {
    struct Row {
        const char* fault;
        float runSpeed;   // does not touch Punch: exit time counts the punch's own clip
        int framesInPunch;
    };
    const std::vector<Row> rows = {
        {"exit fires early or late", 1, 32},
        {"the speed of another state leaks into the exit", 3, 32},
    };
    for (const Row& r : rows) {
        SetUp();
        m_Animator->SetFloat("runSpeed", r.runSpeed);
        Step(1);
        m_Animator->SetBool("isPunch", true);
        Step(1);
        // Punch is reached from any state, so a bool left on would send Run back into it at a
        // later evaluation.
        m_Animator->SetBool("isPunch", false);
        ASSERT_EQ(State(), "Punch") << r.fault;
        EXPECT_NEAR(Bone().x, 5, 1e-4f);
        // Stops one step short of the exit, so that the two checks below catch an early exit and
        // the single step after them catches a late one.
        Step(r.framesInPunch - 1);
        EXPECT_EQ(State(), "Punch") << r.fault;
        EXPECT_LT(Normalized(), 1.0f) << r.fault;
        Step(1);
        EXPECT_EQ(State(), "Run") << r.fault;
        EXPECT_NEAR(Normalized(), 0, 1e-6f) << "the run restarts from its beginning";
    }
}

TEST_F(AnimatorFixture, AnyStateTransitions) {
    struct Row {
        const char* fault;
        std::vector<const char*> before;   // bools set one frame each, then cleared
        const char* from;
    };
    const std::vector<Row> rows = {
        {"any state is not left from the default", {}, "Idle"},
        {"any state is not left from a state with its own transitions", {"isRun"}, "Run"},
        {"any state is not left from a held state", {"isLand"}, "Land"},
    };
    for (const Row& r : rows) {
        SetUp();
        Step(1);
        for (const char* b : r.before) m_Animator->SetBool(b, true);
        Step(1);
        // Each row must really be in its starting state before isDead is set, or the check on Dead
        // would prove nothing about leaving that state. The row without bools simply spends a
        // second step in Idle.
        ASSERT_EQ(State(), r.from) << r.fault;
        m_Animator->SetBool("isDead", true);
        Step(1);
        EXPECT_EQ(State(), "Dead") << r.fault;
    }
}

TEST_F(AnimatorFixture, AnyStateDoesNotRestartWhatIsPlayingUnlessAllowed) {
    Step(1);
    m_Animator->SetBool("isDead", true);
    Step(1);
    // Sixteen steps of 1/64 s on a clip of 1 s give 0.25. Had the bool restarted Dead at each
    // evaluation, the time would still read 0.
    Step(16);
    EXPECT_EQ(State(), "Dead");
    EXPECT_NEAR(Normalized(), 0.25f, 1e-5f) << "a bool left on must not restart its state every frame";

    // With isDead left on, the any-state transition to Dead would hold again as soon as Spin was
    // playing and pull the animator back out of it.
    m_Animator->SetBool("isDead", false);
    m_Animator->SetBool("isSpin", true);
    Step(1);
    // The same sixteen steps as above, now with a transition that may enter its own state: each
    // evaluation starts Spin anew, so the time stays at 0 instead of reaching 0.25.
    Step(16);
    EXPECT_EQ(State(), "Spin");
    EXPECT_NEAR(Normalized(), 0, 1e-5f) << "canTransitionToSelf restarts the state each frame";
}

TEST_F(AnimatorFixture, AnyStateTakesPrecedenceOverTheStatesOwn) {
    Step(1);
    m_Animator->SetBool("isRun", true);
    Step(1);
    // Run -> Idle (isRun false) and AnyState -> Dead both hold this frame.
    m_Animator->SetBool("isRun", false);
    m_Animator->SetBool("isDead", true);
    // One evaluation has to choose between the two transitions. If those of the state itself were
    // tried first, the animator would be in Idle here.
    Step(1);
    EXPECT_EQ(State(), "Dead");
}

TEST_F(AnimatorFixture, NormalisedTimePassesOneOnAHeldClip) {
    Step(1);
    m_Animator->SetBool("isLand", true);
    Step(1);
    m_Animator->SetBool("isLand", false);
    struct Row {
        int frames;        // since entering Land
        float normalized;
        float boneX;
    };
    // Land lasts 1 s and moves x from 0 to 2, so 32 steps give time 0.5 and x 1, and 64 give 1 and
    // 2. After that the two part: at 96 steps the time reads 1.5 while x stays at 2.
    const std::vector<Row> rows = {{32, 0.5f, 1.0f}, {64, 1.0f, 2.0f}, {96, 1.5f, 2.0f}, {256, 4.0f, 2.0f}};
    int done = 0;
    for (const Row& r : rows) {
        // The rows continue one playback instead of starting over, so their frame counts must
        // rise. For 32, 64, 96 and 256 the loop steps 32, 32, 32 and 160 times.
        Step(r.frames - done);
        done = r.frames;
        EXPECT_EQ(State(), "Land") << "a held state without an exit time stays";
        EXPECT_NEAR(Normalized(), r.normalized, 1e-4f) << r.frames;
        EXPECT_NEAR(Bone().x, r.boneX, 1e-4f) << "the pose holds the last key; frame " << r.frames;
    }
    // The runner's landing check: once past 1 she switches to the run herself.
    m_Animator->SetBool("isRun", true);
    Step(1);
    EXPECT_EQ(State(), "Run");
}

// Both clips run 80 steps, which is 1.25 lengths. Run wraps to a quarter of its ramp, x 0.25,
// while Land stays on its last key, x 2. The normalized time is 1.25 for both, so it alone cannot
// tell a wrapped clip from a held one.
TEST_F(AnimatorFixture, LoopVersusHold) {
    struct Row {
        const char* fault;
        const char* state;
        const char* flag;
        int frames;
        float boneX;
        float normalized;
    };
    const std::vector<Row> rows = {
        {"a looping clip does not wrap", "Run", "isRun", 80, 0.25f, 1.25f},
        {"a held clip wraps", "Land", "isLand", 80, 2.0f, 1.25f},
    };
    for (const Row& r : rows) {
        SetUp();
        Step(1);
        m_Animator->SetBool(r.flag, true);
        Step(1);
        Step(r.frames);
        EXPECT_EQ(State(), r.state) << r.fault;
        EXPECT_NEAR(Bone().x, r.boneX, 1e-4f) << r.fault;
        EXPECT_NEAR(Normalized(), r.normalized, 1e-4f) << r.fault;
        // Run gives no "loop" in the controller text, so this also checks that a state loops
        // unless it says otherwise.
        EXPECT_EQ(m_Animator->GetCurrentStateInfo().loop, std::string(r.state) == "Run");
    }
}

// The normalized time is steps / 64 * runSpeed, as the clip lasts 1 s: 40 steps at speed 2 give
// 1.25, and speed 0 freezes the clip at its start without leaving the state.
TEST_F(AnimatorFixture, FloatParameterScalesPlaybackSpeed) {
    struct Row {
        float runSpeed;
        int frames;
        float normalized;
    };
    const std::vector<Row> rows = {{1, 32, 0.5f}, {2, 32, 1.0f}, {0.5f, 32, 0.25f}, {0, 32, 0}, {2, 40, 1.25f}};
    for (const Row& r : rows) {
        SetUp();
        Step(1);
        m_Animator->SetBool("isRun", true);
        m_Animator->SetFloat("runSpeed", r.runSpeed);
        // This step enters Run at time 0, so the steps after it are the ones that count towards
        // the expected time.
        Step(1);
        Step(r.frames);
        EXPECT_NEAR(Normalized(), r.normalized, 1e-4f) << "runSpeed " << r.runSpeed;
        EXPECT_FLOAT_EQ(m_Animator->GetFloat("runSpeed"), r.runSpeed);
    }
}

// The transition lasts 0.25, which is 16 steps of 1/64 s. The bone goes from x 0 to x 4, so the
// step that starts the blend still shows 0, eight more show 2, and another eight show 4 and end
// the transition.
TEST_F(AnimatorFixture, BlendMovesFromThePreviousPose) {
    auto ctl = LoadController(R"({
      "parameters": [{"name": "go"}],
      "states": [
        {"name": "A", "clip": {"length": 1, "curves": [{"path": "Bone", "property": "position", "keys": [[0, 0, 0, 0]]}]}},
        {"name": "B", "clip": {"length": 1, "curves": [{"path": "Bone", "property": "position", "keys": [[0, 4, 0, 0]]},
                                                        {"path": "Bone", "property": "rotation", "keys": [[0, 0, 90, 0]]}]}}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "go"}], "duration": 0.25}]})");
    m_Animator->SetController(ctl);
    // The controller names no default state, so this step enters A, the first in its list.
    Step(1);
    m_Animator->SetBool("go", true);
    Step(1);
    EXPECT_EQ(State(), "B") << "the destination is current as soon as the blend starts";
    EXPECT_TRUE(m_Animator->IsInTransition());
    EXPECT_NEAR(Bone().x, 0, 1e-4f);
    Step(8);   // half the blend
    EXPECT_NEAR(Bone().x, 2, 1e-3f);
    // A has no rotation curve, so the blend runs from the bone's unrotated rest pose to B's 90
    // degrees about y, and half of that is 45.
    EXPECT_NEAR(Angle(m_Bone->GetTransform().GetLocalRotation(), Quat::Euler(0, 45, 0)), 0, 0.1f);
    Step(8);
    EXPECT_NEAR(Bone().x, 4, 1e-4f);
    EXPECT_FALSE(m_Animator->IsInTransition());
}

TEST_F(AnimatorFixture, UnanimatedChannelsRestAtTheirBindPose) {
    // Dead animates y only... through position; Idle keeps the bone where the
    // template put it on the other axes, so a pose never drifts after a blend.
    m_Bone->GetTransform().SetLocalPosition({0, 0, 7});
    m_Bone->GetTransform().SetLocalScale({2, 2, 2});
    // Comes after the two setters and before the first evaluation, so that the new position and
    // scale are there to be taken as the bind pose.
    m_Animator->Rebind();
    Step(1);
    EXPECT_EQ(m_Bone->GetTransform().GetLocalScale(), Vec3(2, 2, 2)) << "scale is not animated by any clip";
    // The key of Idle holds x, y and z, so it overrides the 7 set above; a bind value shows
    // through where a whole channel has no curve.
    EXPECT_NEAR(Bone().z, 0, 1e-5f) << "a position curve sets every axis it keys";
}

// Four accesses go wrong by name or type, yet two warnings are expected: the second SetBool on the
// same name is silent, and reading an unknown bool returns false without adding another.
TEST_F(AnimatorFixture, UnknownParametersWarnOnceAndAreIgnored) {
    LogCapture log;
    m_Animator->SetBool("isFly", true);
    m_Animator->SetBool("isFly", true);
    // The value 2 must not be converted to true; the parameter keeps its default of false.
    m_Animator->SetFloat("isRun", 2);   // a bool, not a float
    EXPECT_FALSE(m_Animator->GetBool("isFly"));
    EXPECT_FALSE(m_Animator->GetBool("isRun"));
    EXPECT_EQ(log.Warnings(), 2);
    EXPECT_TRUE(log.Contains("no bool parameter \"isFly\""));
    EXPECT_TRUE(log.Contains("no float parameter \"isRun\""));
    EXPECT_TRUE(log.Contains("Rig"));
    // An index with no state behind it yields an info with an empty name instead of a failure.
    EXPECT_TRUE(m_Animator->GetCurrentStateInfo(1).name.empty());
}

TEST_F(AnimatorFixture, MissingBoneWarnsAndTheRestStillPlays) {
    auto ctl = LoadController(R"({"states": [{"name": "A", "clip": {"length": 1, "curves": [
        {"path": "Nope/Bone", "property": "position", "keys": [[0, 9, 9, 9]]},
        {"path": "Bone", "property": "position", "keys": [[0, 1, 0, 0]]}]}}]})");
    // Opened before SetController, so the warning is caught whether it comes from there or from
    // the first evaluation.
    LogCapture log;
    m_Animator->SetController(ctl);
    Step(2);
    EXPECT_TRUE(log.Contains("\"Nope/Bone\", which is not under this object"));
    EXPECT_NEAR(Bone().x, 1, 1e-5f);
}

TEST_F(AnimatorFixture, WithoutControllerNothingMoves) {
    m_Animator->SetController(nullptr);
    m_Bone->GetTransform().SetLocalPosition({1, 2, 3});
    Step(3);
    EXPECT_EQ(Bone(), Vec3(1, 2, 3));
    EXPECT_TRUE(m_Animator->GetCurrentStateInfo().name.empty());
}

namespace {
// Sets a bool in Update and records the state it sees in LateUpdate.
class Driver : public Component {
    ENG_COMPONENT(Driver)
public:
    // A handle rather than a plain pointer, so both callbacks look the animator up and do nothing
    // when Get returns null.
    Handle<Animator> m_Animator;
    std::string m_SeenInLate;
    void Update() override {
        if (Animator* a = m_Animator.Get()) a->SetBool("isRun", true);
    }
    void LateUpdate() override {
        if (Animator* a = m_Animator.Get()) m_SeenInLate = a->GetCurrentStateInfo().name;
    }
};
} // namespace

// The bool is set before the first evaluation too, yet that one reports Idle: it enters the
// default state and leaves transitions to the next frame. The second frame then reaches Run
// between Update and LateUpdate.
TEST(AnimationSystem, EvaluatesEnabledAnimatorsAfterUpdate) {
    Log::SetQuiet(true);
    World world;
    world.AddSystem(std::make_unique<AnimationSystem>());
    GameObject& rig = GameObject::Create("Rig");
    GameObject& bone = GameObject::Create("Bone", &rig.GetTransform());
    Animator& anim = rig.AddComponent<Animator>();
    anim.SetController(LoadController(ControllerJson));
    Driver& drv = rig.AddComponent<Driver>();
    drv.m_Animator = &anim;

    world.Frame(1.0 / 60);
    EXPECT_EQ(drv.m_SeenInLate, "Idle") << "the first evaluation enters the default state";
    world.Frame(1.0 / 60);
    EXPECT_EQ(drv.m_SeenInLate, "Run") << "a bool set in Update is seen before LateUpdate";

    // Disabled: no evaluation, so the bone stays where it is put.
    anim.SetEnabled(false);
    bone.GetTransform().SetLocalPosition({9, 9, 9});
    world.Frame(1.0 / 60);
    EXPECT_EQ(bone.GetTransform().GetLocalPosition(), Vec3(9, 9, 9));
    anim.SetEnabled(true);
    world.Frame(1.0 / 60);
    EXPECT_NE(bone.GetTransform().GetLocalPosition(), Vec3(9, 9, 9));

    // Destroyed animators leave the system.
    std::size_t before = AnimationSystem::RegisteredCount();
    GameObject::Destroy(rig);
    world.Frame(1.0 / 60);
    EXPECT_EQ(AnimationSystem::RegisteredCount(), before - 1);
}

// The copy is made while the original plays Dead with its bone at y 3. The original can keep y 3
// and the copy show y 0 only if each animator writes to the bones below its own object.
TEST_F(AnimatorFixture, ACopyAnimatesItsOwnBones) {
    Step(1);
    m_Animator->SetBool("isDead", true);
    Step(1);
    GameObject& copy = GameObject::Instantiate(*m_Rig);
    Animator* copied = copy.GetComponent<Animator>();
    ASSERT_TRUE(copied);
    Transform* copyBone = copy.GetTransform().Find("Bone");
    ASSERT_TRUE(copyBone);
    // The copy starts afresh from the controller's defaults.
    EXPECT_FALSE(copied->GetBool("isDead"));
    copied->SetBool("isRun", true);
    // The first call enters Idle and the second takes the transition to Run, even though isRun was
    // set before both.
    copied->Evaluate(Dt);
    copied->Evaluate(Dt);
    EXPECT_EQ(copied->GetCurrentStateInfo().name, "Run");
    EXPECT_EQ(State(), "Dead");
    Step(1);
    EXPECT_NEAR(Bone().y, 3, 1e-4f) << "the original's bone is driven by the original only";
    EXPECT_NEAR(copyBone->GetLocalPosition().y, 0, 1e-4f) << "the copy's bone must follow the copy's state";
}

namespace {
// Does nothing when told of a change; the rig must be posed merely because a watcher is attached
// to one of its bones.
struct WatcherProbe : TransformWatcher {
    void TransformChanged(std::int32_t) override {}
};
} // namespace

// The pose is written only where something would see it; the state machine runs on regardless.
TEST_F(AnimatorFixture, AnUnseenRigKeepsItsPoseButItsStateRuns) {
    struct Row {
        const char* name;
        bool drawnLastFrame, renderedLastFrame, alwaysAnimate, watched;
        bool posed;
    };
    const Row rows[] = {
        {"drawn in the last frame", true, true, false, false, true},
        {"not drawn in the last frame", false, true, false, false, false},
        {"no frame rendered last frame: visibility unknown", false, false, false, false, true},
        {"m_AlwaysAnimate", false, true, true, false, true},
        {"physics watches a bone", false, true, false, true, true},
    };
    // Kept outside the loop over the rows, so the numbers go on rising and a draw mark from one
    // row cannot match a frame of another.
    std::int64_t renderFrame = 0;
    for (const Row& r : rows) {
        GameObject& rig = GameObject::Create("Seen");
        GameObject& bone = GameObject::Create("Bone", &rig.GetTransform());
        // The renderer sits on a sibling of the bone, so a draw anywhere under the rig has to
        // count for the whole rig.
        Renderer& body = GameObject::Create("Body", &rig.GetTransform()).AddComponent<MeshRenderer>();
        WatcherProbe watcher;
        if (r.watched) bone.GetTransform().SetWatcher(&watcher, 0);
        Animator& a = rig.AddComponent<Animator>();
        a.SetController(LoadController(ControllerJson));
        a.m_AlwaysAnimate = r.alwaysAnimate;
        a.Evaluate(Dt);   // the first evaluation poses in any case
        a.SetBool("isRun", true);
        for (int i = 0; i < 16; ++i) {
            if (r.renderedLastFrame) {
                // Rendering is recorded before the World moves on, because the evaluation below
                // looks back at the frame just finished.
                Renderer::SetLastRenderFrame(++renderFrame);
                if (r.drawnLastFrame) body.MarkDrawn(renderFrame);
            }
            m_World.Frame(Dt);   // the next frame
            a.Evaluate(Dt);
        }
        EXPECT_EQ(a.GetCurrentStateInfo().name, "Run") << r.name << ": transitions fire unseen too";
        EXPECT_GT(a.GetCurrentStateInfo().normalizedTime, 0.2f) << r.name;
        // The first of the 16 evaluations enters Run, the other 15 bring it to 15/64, about 0.23.
        // A posed bone is then at x 0.23, an unposed one still at the 0 that Idle gave it, and 0.1
        // separates the two.
        EXPECT_EQ(bone.GetTransform().GetLocalPosition().x > 0.1f, r.posed) << r.name;
        // The watcher is a local of this row and the bone holds its address, so it must be
        // detached before the row ends.
        if (r.watched) bone.GetTransform().SetWatcher(nullptr, -1);
        GameObject::Destroy(&rig);
        m_World.Frame(Dt);
    }
}
