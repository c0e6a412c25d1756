// The shipped character data: the templates carry every name the behaviour
// scripts look up, their state machines have every parameter and play every
// state on the real rig, and the files match what the generator writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tools/charactergen/CharacterAssets.h"
#include "tools/charactergen/CharacterClips.h"
#include "tools/charactergen/CharacterShowcasePose.h"

using namespace eng;
using chargen::CharacterKind;

namespace {

// Registration is done once for the suite, while each test gets a new fixture and with it a World
// of its own, so objects from one test are not carried into the next.
class CharacterTemplates : public ::testing::Test {
protected:
    // Runs before the first test's fixture is built. The component types, the asset loaders and
    // the character content all have to be registered before Make loads a template that uses them.
    static void SetUpTestSuite() {
        Log::SetQuiet(true);
        InitAssets();
        RegisterRenderComponents();
        RegisterPhysicsComponents();
        RegisterUiComponents();
        RegisterAnimComponents();
        RegisterAnimAssetLoaders();
        RegisterRenderAssetLoaders();
        chargen::RegisterCharacterContent();
    }
    GameObject* Make(CharacterKind kind) {
        // A template that cannot be loaded gives null instead of a crash, so callers assert the
        // result before they use it.
        std::shared_ptr<Template> t = LoadTemplate(chargen::TemplateResourcePath(kind));
        return t ? t->Instantiate() : nullptr;
    }
    World m_World;
};

// The order matters to the test that walks this list: each parameter is switched on as the one
// before it goes off, so neighbours here are also tested as a change from one state to the next.
// The Float parameter "runSpeed" is checked apart from these switches.
const std::vector<std::string> RunnerParameters = {"isRun", "isDead", "isSit", "isExtraRoll", "isExtraLanding",
                                                   "isGoal", "isDanceAwesome", "isDanceGrade2", "isDanceGrade3", "isVictory"};
const std::vector<std::string> MobParameters = {"isRun", "isPunchi", "isDead", "isThrow", "isSit"};

} // namespace

// Checks the instantiated objects by the paths and component types that other code looks up, so
// renaming or moving a child in the template fails here.
TEST_F(CharacterTemplates, CarryTheNamedChildren) {
    struct Row {
        CharacterKind kind;
        const char* meshPath;   // the skinned body, from the root
        float capsuleHeight;
        bool player;
    };
    // The two templates nest differently: the player has an extra "BodyParts2" level above the
    // body, the other one does not.
    const std::vector<Row> rows = {{CharacterKind::Sportswoman, "BodyParts/BodyParts2/_F_Sportswoman", 1.6f, true},
                                   {CharacterKind::Sportsman, "BodyParts/_M_Sportsman", 1.8f, false}};
    for (const Row& r : rows) {
        // Capturing starts before the template is instantiated, so warnings raised while it loads
        // are counted too.
        LogCapture log;
        GameObject* root = Make(r.kind);
        ASSERT_TRUE(root) << chargen::TemplateResourcePath(r.kind);
        EXPECT_EQ(log.Warnings(), 0) << log.Text();
        Transform& t = root->GetTransform();

        Transform* mesh = t.Find(r.meshPath);
        ASSERT_TRUE(mesh) << r.meshPath;
        auto* body = mesh->GetGameObject().GetComponent<SkinnedMeshRenderer>();
        ASSERT_TRUE(body);
        ASSERT_TRUE(body->GetMesh());
        // Bone b goes with bind pose b. The counts must agree and no entry may be null, or part of
        // the skin would have no transform to follow.
        ASSERT_EQ(body->m_Bones.size(), body->GetMesh()->bindPoses.size());
        for (std::size_t b = 0; b < body->m_Bones.size(); ++b) EXPECT_TRUE(body->m_Bones[b]) << "bone " << b;
        EXPECT_EQ(body->GetMesh()->blendShapes.size(), 1u);
        // Shape 0 is the only one, as the line above expects. Reading the weight back shows that
        // the renderer on the template accepts it.
        body->SetBlendShapeWeight(0, 100);
        EXPECT_EQ(body->GetBlendShapeWeight(0), 100);

        ASSERT_TRUE(root->GetComponent<Rigidbody>());
        auto* capsule = root->GetComponent<CapsuleCollider>();
        ASSERT_TRUE(capsule);
        EXPECT_FLOAT_EQ(capsule->GetRadius(), 0.3f);
        EXPECT_FLOAT_EQ(capsule->GetHeight(), r.capsuleHeight);
        EXPECT_TRUE(root->GetComponentInChildren<Animator>());

        // The gauge: a text whose parent also holds the plate "Image".
        Transform* canvas = t.Find(r.player ? "Slider_HPGauge/Canvas" : "Canvas");
        ASSERT_TRUE(canvas);
        // The text is found by its type and the plate by its name under the text's parent, so the
        // two must stay siblings. Putting the text in a holder of its own would break the lookup.
        auto* text = canvas->GetGameObject().GetComponentInChildren<Text>();
        ASSERT_TRUE(text);
        Transform* plate = text->GetTransform().GetParent()->Find("Image");
        ASSERT_TRUE(plate);
        EXPECT_TRUE(plate->GetGameObject().GetComponent<Image>());
        // Only the player has the push sensor: a trigger box with a kinematic body of its own,
        // apart from the Rigidbody on the root.
        if (r.player) {
            Transform* push = t.Find("PushCheck");
            ASSERT_TRUE(push);
            auto* box = push->GetGameObject().GetComponent<BoxCollider>();
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->IsTrigger());
            ASSERT_TRUE(push->GetGameObject().GetComponent<Rigidbody>());
            EXPECT_TRUE(push->GetGameObject().GetComponent<Rigidbody>()->IsKinematic());
            ASSERT_TRUE(t.Find("BodyParts/BodyParts2"));
        }
    }
}

// One instance per kind goes through all its parameters in turn, so only the first state is
// entered with no other parameter just switched off.
TEST_F(CharacterTemplates, EveryParameterPlaysItsStateOnTheRig) {
    struct Row {
        CharacterKind kind;
        // Points at the lists above, which live as long as the program, so the temporary rows can
        // refer to them without copying.
        const std::vector<std::string>* parameters;
    };
    for (const Row& r : {Row{CharacterKind::Sportswoman, &RunnerParameters}, Row{CharacterKind::Sportsman, &MobParameters}}) {
        GameObject* root = Make(r.kind);
        ASSERT_TRUE(root);
        Animator* anim = root->GetComponentInChildren<Animator>();
        ASSERT_TRUE(anim);
        const AnimatorController& ctl = *anim->GetController();
        EXPECT_GE(ctl.FindParameter("runSpeed"), 0);
        EXPECT_EQ(ctl.m_Parameters[std::size_t(ctl.FindParameter("runSpeed"))].type, AnimParamType::Float);
        Transform* hips = root->GetTransform().Find(r.kind == CharacterKind::Sportswoman ? "BodyParts/BodyParts2/Armature/Hips"
                                                                                         : "BodyParts/Armature/Hips");
        ASSERT_TRUE(hips);
        // Started after the template is made, so this count covers only what the animator reports
        // while it switches and plays.
        LogCapture log;
        anim->Evaluate(0.02f);
        std::string previous;
        for (const std::string& p : *r.parameters) {
            int index = ctl.FindParameter(p);
            ASSERT_GE(index, 0) << p;
            EXPECT_EQ(ctl.m_Parameters[std::size_t(index)].type, AnimParamType::Bool) << p;
            // The behaviour scripts' switch: the old parameter off, the new one on.
            if (!previous.empty()) anim->SetBool(previous, false);
            // The old parameter goes off and the new one on with no evaluation between them, so
            // the animator never sees a step with both off.
            anim->SetBool(p, true);
            previous = p;
            // 30 steps of 1/60 make half a second, time for the switch to happen and for the new
            // state to move its joints.
            for (int i = 0; i < 30; ++i) anim->Evaluate(1.0f / 60);
            AnimatorStateInfo info = anim->GetCurrentStateInfo();
            // Only leaving Idle is required. Which state a parameter leads to is not compared.
            EXPECT_NE(info.name, "Idle") << p << " did not leave Idle";
            EXPECT_GT(info.normalizedTime, 0) << p;
            // Every state poses the body away from the rest pose somewhere.
            bool moved = false;
            // Follows the first child at each level from the hips down to the end of that chain.
            // Other branches are not visited here, which is why two limbs are looked up by name
            // afterwards.
            for (Transform* b = hips; b; b = b->GetChildCount() ? b->GetChild(0) : nullptr)
                moved |= Angle(b->GetLocalRotation(), Quat::Identity()) > 5;
            for (const char* limb : {"UpperLeg.L", "UpperArm.R"}) {
                // Declared as std::function because the lambda calls itself, which it could not do
                // through an auto variable. The search goes depth first and returns the first
                // match, or null.
                std::function<Transform*(Transform*)> find = [&](Transform* x) -> Transform* {
                    if (x->GetGameObject().GetName() == limb) return x;
                    for (int c = 0; c < x->GetChildCount(); ++c)
                        if (Transform* f = find(x->GetChild(c))) return f;
                    return nullptr;
                };
                // One joint turned by more than 5 is enough for the whole pose. A limb that is not
                // found adds nothing to the result.
                if (Transform* l = find(hips)) moved |= Angle(l->GetLocalRotation(), Quat::Identity()) > 5;
            }
            EXPECT_TRUE(moved) << p << " leaves the rig at rest";
        }
        EXPECT_EQ(log.Warnings(), 0) << log.Text();
        // previous still holds the last parameter of the list, the only one left on, so after this
        // no switch is set.
        anim->SetBool(previous, false);
        for (int i = 0; i < 30; ++i) anim->Evaluate(1.0f / 60);
        EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle") << "switching everything off returns to Idle";
    }
}

// Covers two timing rules: a state that does not loop must report that it has reached its end, and
// runSpeed must scale how fast the run plays.
TEST_F(CharacterTemplates, RunnerLandingEndsAndRunScalesWithRunSpeed) {
    GameObject* root = Make(CharacterKind::Sportswoman);
    ASSERT_TRUE(root);
    Animator* anim = root->GetComponentInChildren<Animator>();
    ASSERT_TRUE(anim);
    anim->SetBool("isExtraLanding", true);
    for (int i = 0; i < 100; ++i) anim->Evaluate(1.0f / 60);   // 1.67 s, past the landing's end
    AnimatorStateInfo info = anim->GetCurrentStateInfo();
    EXPECT_EQ(info.name, "ExtraLanding");
    EXPECT_FALSE(info.loop);
    // Needs the time to reach 1 and stay there. A clip that wrapped round, or stopped just short
    // of its end, would fail.
    EXPECT_GE(info.normalizedTime, 1.0f) << "the runner's check for the end of the landing never fires";

    anim->SetBool("isExtraLanding", false);
    anim->SetBool("isRun", true);
    anim->SetFloat("runSpeed", 2);
    // This step makes the change to Run. The expected value below counts only the 15 steps after
    // it, so the new state has to start from zero here.
    anim->Evaluate(1.0f / 60);
    ASSERT_EQ(anim->GetCurrentStateInfo().name, "Run");
    // The length must be the clip's own, not shortened by runSpeed, because the factor 2 is
    // applied separately below.
    float len = anim->GetCurrentStateInfo().length;
    for (int i = 0; i < 15; ++i) anim->Evaluate(1.0f / 60);
    // 15 steps of 1/60 are 0.25 s, and at speed 2 they cover 0.5 s of the clip. A clip of 0.8 s
    // would then stand at 0.625. One step too many would add 2/60 divided by the length, far
    // beyond the tolerance.
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 2 * 0.25f / len, 1e-3f);
}

TEST_F(CharacterTemplates, MobMaterialsAreSixDistinctColours) {
    std::vector<Color> seen;
    for (int i = 1; i <= 6; ++i) {
        auto m = Resources::Load<Material>("Material/Mat_M_Human_00" + std::to_string(i));
        ASSERT_TRUE(m) << i;
        // Each colour is compared with all the earlier ones, so the six materials give 15 pairs.
        for (Color c : seen) {
            // The sum of the differences in red, green and blue, with alpha left out. (1, 0, 0)
            // against (0.9, 0.1, 0) gives 0.2, which is too close.
            float d = std::fabs(c.r - m->GetColor().r) + std::fabs(c.g - m->GetColor().g) + std::fabs(c.b - m->GetColor().b);
            EXPECT_GT(d, 0.25f) << "material " << i << " is too close to an earlier one";
        }
        seen.push_back(m->GetColor());
    }
}

// Needs none of the fixture's registration. It writes a new set of files and compares each one
// byte for byte with the shipped file at the same relative path.
TEST(CharacterAssetFiles, MatchWhatTheGeneratorWrites) {
    namespace fs = std::filesystem;
    // The process id keeps the folder apart from that of another test process running at the same
    // time.
    fs::path fresh = fs::temp_directory_path() / ("fitrun-chargen-" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(chargen::WriteCharacterAssets(fresh.string(), error)) << error;
    int files = 0;
    // The walk goes over the new files, so a shipped file that the generator does not write is not
    // looked at.
    for (const auto& entry : fs::recursive_directory_iterator(fresh)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), fresh);
        fs::path shipped = fs::path(FITRUN_ASSET_DIR) / rel;
        // Binary mode keeps line endings as they are. A shipped file that cannot be opened reads
        // as empty and so differs from any generated file that has content.
        std::ifstream a(entry.path(), std::ios::binary), b(shipped, std::ios::binary);
        std::stringstream sa, sb;
        sa << a.rdbuf();
        sb << b.rdbuf();
        EXPECT_EQ(sa.str(), sb.str()) << "assets/" << rel.string()
                                      << " is out of date: run fitrun-charactergen write assets";
        ++files;
    }
    // If nothing was written the loop would compare nothing and pass, so at least one file is
    // required.
    EXPECT_GT(files, 0);
    fs::remove_all(fresh);
}

TEST_F(CharacterTemplates, RollBallsSitOnTheSpinAxis) {
    // The body spins about "BodyParts"' vertical axis while she sits on the
    // slope, and tumbles about its origin after the slope's end: a ball off
    // that axis would swing round it instead of spinning in place.
    struct Row {
        const char* parameter;
        Vec3 bodyParts2Position, bodyParts2Euler;
        Vec3 centre;   // where the ball's centre belongs, in "BodyParts" space
    };
    // The seated ball is measured with the roll offset and lean applied and belongs RollBallHeight
    // above the origin. The tumbling ball has neither and belongs on the origin itself.
    const std::vector<Row> rows = {
        {"isSit", chargen::RollOffset, {chargen::RollLeanX, 0, 0}, {0, chargen::RollBallHeight, 0}},
        {"isExtraRoll", {}, {}, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        GameObject* root = Make(CharacterKind::Sportswoman);
        ASSERT_TRUE(root);
        Transform* body = root->GetTransform().Find("BodyParts");
        Transform* rig = root->GetTransform().Find("BodyParts/BodyParts2");
        ASSERT_TRUE(body && rig);
        // Position and lean are set on the parent of the armature, so every joint measured below
        // carries them.
        rig->SetLocalPosition(r.bodyParts2Position);
        rig->SetLocalEulerAngles(r.bodyParts2Euler);
        Animator* anim = root->GetComponentInChildren<Animator>();
        anim->SetBool(r.parameter, true);
        for (int i = 0; i < 30; ++i) anim->Evaluate(1.0f / 60);
        // The mean of the joints (the ponytail aside), in "BodyParts" space.
        Vec3 sum;
        int n = 0;
        // Positions are taken back into the space of "BodyParts", so it does not matter where the
        // root stands. A ponytail joint is left out of the mean but its children are still
        // visited, each judged by its own name.
        std::function<void(Transform&)> walk = [&](Transform& t) {
            if (t.GetGameObject().GetName().rfind("Ponytail", 0) != 0) {
                sum += body->InverseTransformPoint(t.GetPosition());
                ++n;
            }
            for (int c = 0; c < t.GetChildCount(); ++c) walk(*t.GetChild(c));
        };
        walk(*rig->Find("Armature/Hips"));
        Vec3 centre = sum / float(n);
        // The distance from the vertical axis, with height checked apart from it. An offset of
        // 0.05 in x and 0.10 in z gives about 0.112 and passes, while 0.10 in both gives about
        // 0.141 and fails.
        EXPECT_LT(std::hypot(centre.x - r.centre.x, centre.z - r.centre.z), 0.12f)
            << r.parameter << ": centre " << centre.x << ", " << centre.y << ", " << centre.z;
        EXPECT_NEAR(centre.y, r.centre.y, 0.12f) << r.parameter;
    }
}
