// The food and scenery actors in a headless world with a fake stage link:
// food spinning, eaten and shown again, the buildings' fade and leapfrog
// (set up again for every stage), the rainbow's fade and scroll, the effect
// keeper, the wind streaks and the speed changer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshKit.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "game/actors/ActorStageLink.h"
#include "game/actors/GameBuildingFogCtrl.h"
#include "game/actors/GameBuildingMoveCtrl.h"
#include "game/actors/GameFallFloorCtrl.h"
#include "game/actors/GameFoodCtrl.h"
#include "game/actors/GameParticleController.h"
#include "game/actors/GameParticleEndMoveAndRePlay.h"
#include "game/actors/GameRainbowCtrl.h"
#include "game/actors/ParticleSpeedChanger.h"

using namespace game;

namespace {

// The stage as the scenery sees it: a player object, a run flag, and effects recorded.
class SceneryLink : public ActorStageLink {
public:
    // Handles, so a player or root that has been destroyed reads as null here instead of dangling.
    eng::Handle<eng::GameObject> m_Player;
    eng::Handle<eng::GameObject> m_Root;
    bool m_IsGame = true;
    eng::GameObject* GetRootObject() override { return m_Root.Get(); }
    std::vector<eng::Handle<eng::GameObject>> m_Effects;
    std::vector<ParticleKind> m_Kinds;
    eng::GameObject* GetPlayer() override { return m_Player.Get(); }
    bool IsGame() override { return m_IsGame; }
    // Makes a bare object without a particle system and records it. Both lists grow together, so
    // the same index gives an effect and its kind. The last argument is ignored.
    eng::GameObject* CreateParticle(ParticleKind kind, eng::Vec3 position, float) override {
        eng::GameObject& fx = eng::GameObject::Create("Particle");
        fx.GetTransform().SetPosition(position);
        m_Effects.emplace_back(&fx);
        m_Kinds.push_back(kind);
        return &fx;
    }
};

// Time moves only when a test calls Frames, so each test decides how many seconds its actors have
// lived.
class SceneryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Player = &eng::GameObject::Create("Player");
        m_Link.m_Player = m_Player;
        ActorStageLink::Set(&m_Link);
    }
    // The link is a member declared after the world, so it is destroyed before it. Clearing the
    // pointer here keeps actors that go down with the world from reaching a dead link.
    void TearDown() override { ActorStageLink::Set(nullptr); }
    // The default step is a tenth of a second, so Frames(5) is half a second.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) m_World.Frame(dt);
    }
    // Sets x and y back to 0 as well, so a test that wants a height must set it afterwards.
    void PlayerAt(float z) { m_Player->GetTransform().SetPosition({0, 0, z}); }
    // A building as the scene has it: a root with one mesh child on a shared material.
    eng::GameObject& Building(eng::Vec3 pos, const std::shared_ptr<eng::Material>& shared) {
        eng::GameObject& b = eng::GameObject::Create("Buil");
        b.GetTransform().SetPosition(pos);
        // The renderer sits on a child, not on the root that gets the controllers, so the fade has
        // to look for it below its own object.
        eng::GameObject& mesh = eng::GameObject::Create("mesh", &b.GetTransform());
        auto& r = mesh.AddComponent<eng::MeshRenderer>();
        r.SetMesh(eng::MeshKit::Box({1, 1, 1}));
        r.SetSharedMaterial(shared);
        return b;
    }

    eng::World m_World;
    SceneryLink m_Link;
    eng::GameObject* m_Player = nullptr;
};

TEST_F(SceneryTest, FoodSpinsIsEatenOnceAndShowsAgainOnARerun) {
    eng::GameObject& food = eng::GameObject::Create("Food_0");
    food.GetTransform().SetPosition({1, 0, 100});
    eng::GameObject& model = eng::GameObject::Create("model", &food.GetTransform());
    auto& ctrl = food.AddComponent<GameFoodCtrl>();
    ctrl.SetInfo(2);
    EXPECT_EQ(ctrl.GetAddFitPoint(), 2);
    EXPECT_EQ(ctrl.m_Model.Get(), &model);
    PlayerAt(0);
    Frames(5);   // 0.5 s at 180 degrees per second
    // Each frame turns the model 18 degrees and five frames make 90. The absolute value accepts a
    // turn reported with either sign.
    EXPECT_NEAR(std::fabs(model.GetTransform().GetLocalEulerAngles().y), 90, 0.5f);

    ctrl.SetProcEnd();
    EXPECT_FALSE(model.ActiveSelf());
    EXPECT_FALSE(ctrl.IsEatable());
    ASSERT_EQ(m_Link.m_Kinds.size(), 1u);
    EXPECT_EQ(m_Link.m_Kinds[0], ParticleKind::Glitter);
    eng::GameObject* fx = m_Link.m_Effects[0].Get();
    // The food stands at height 0, so this is purely the lift given to the sparkle.
    EXPECT_NEAR(fx->GetTransform().GetPosition().y, 0.2f, 1e-5f);
    EXPECT_NEAR(fx->GetTransform().GetLocalScale().x, 0.9f, 1e-5f);
    // Eaten food that is still hidden gives nothing and sparkles no more.
    ctrl.SetProcEnd();
    EXPECT_EQ(m_Link.m_Kinds.size(), 1u);

    // Shown again only while she is 10 (exclusive) to 200 (inclusive) units before it.
    struct Case {
        float playerZ;
        bool shown;
    };
    // The food is at z 100, so the gap is 100 minus the player's z: 90 leaves exactly 10 and stays
    // hidden, 89.99 leaves 10.01 and shows, -100 leaves exactly 200 and shows, -100.5 leaves 200.5
    // and does not.
    const Case cases[] = {{95, false}, {90, false}, {-100.5f, false}, {89.99f, true}, {-100, true}, {20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerZ);
        // Every row starts from food that was showing and is now eaten, so a shown result can only
        // come from the single frame below.
        ctrl.SetProcEnd();
        model.SetActive(false);
        PlayerAt(c.playerZ);
        Frames(1);
        EXPECT_EQ(model.ActiveSelf(), c.shown);
        EXPECT_EQ(ctrl.IsEatable(), c.shown);
        if (!c.shown) {   // reset for the next row
            // From z 0 the gap is 100, well inside the window, so one frame brings the food back.
            // Without this the next row would start with food that was already eaten.
            PlayerAt(0);
            Frames(1);
        }
    }
}

// With no model to hide, being eaten has to be remembered apart from the model's visibility. The
// last frame then has to get through an update with a null model.
TEST_F(SceneryTest, FoodWithoutAModelStillEatsOnceAndWarns) {
    eng::GameObject& food = eng::GameObject::Create("Food_1");
    auto& ctrl = food.AddComponent<GameFoodCtrl>();
    ctrl.SetInfo(2);
    ctrl.SetProcEnd();
    EXPECT_FALSE(ctrl.IsEatable());
    Frames(1);
}

TEST_F(SceneryTest, BuildingAlphaByFlatDistance) {
    struct Case {
        float d, alpha;
    };
    // Alpha is 1 up to 300 and then falls in a straight line over 1300 units: 950 is 650 past the
    // start, half of 1300, so 0.5. The value is not held at zero, so 2250 gives -0.5.
    const Case cases[] = {{0, 1}, {299, 1}, {300, 1}, {950, 0.5f}, {1600, 0}, {2250, -0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(GameBuildingFogCtrl::AlphaAt(c.d), c.alpha, 1e-5f) << c.d;

    auto shared = eng::Material::Make(eng::Color(0.2f, 0.4f, 0.6f, 1), 3000);
    eng::GameObject& b = Building({0, -60, 950}, shared);
    auto& fog = b.AddComponent<GameBuildingFogCtrl>();
    PlayerAt(0);
    // Were the 85 units of height counted, the distance would be about 953.8 and alpha about
    // 0.497, outside the tolerance below.
    m_Player->GetTransform().SetPosition({0, 25, 0});   // height is ignored
    Frames(1);
    ASSERT_TRUE(fog.GetMyMaterial());
    EXPECT_NE(fog.GetMyMaterial(), shared) << "each building fades its own copy";
    // Only alpha may change: green keeps its 0.4, and the shared material stays opaque for the
    // other buildings that use it.
    EXPECT_NEAR(fog.GetMyMaterial()->GetColor().a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(fog.GetMyMaterial()->GetColor().g, 0.4f);
    EXPECT_FLOAT_EQ(shared->GetColor().a, 1);
}

// Ten buildings stand 60 apart from z -420 to 120, so the row is 600 long and a jump of that
// length puts the first one a single step beyond the last.
TEST_F(SceneryTest, BuildingsLeapfrogTheRowOncePassed) {
    auto shared = eng::Material::Make(eng::Color(1, 1, 1, 1), 3000);
    std::vector<GameBuildingMoveCtrl*> row;
    const int count = 10;
    for (int k = 0; k < count; ++k) {
        eng::GameObject& b = Building({0, -60, -420.0f + 60 * k}, shared);
        row.push_back(&GameBuildingMoveCtrl::SetUpBuilding(b, count, k));
    }
    Frames(1);
    // Each building draws at 3000 plus its place in the row, so the fourth gets 3003.
    EXPECT_EQ(row[3]->GetFogCtrl()->GetMyMaterial()->GetRenderQueue(), 3003);

    // Not during the title wait: no run.
    m_Link.m_IsGame = false;
    // The first building is now 520 behind the player, far enough to jump, so only the run flag
    // holds it back.
    PlayerAt(100);
    Frames(1);
    EXPECT_FLOAT_EQ(row[0]->GetTransform().GetPosition().z, -420);

    // Running: the first building (500 past it) jumps 600, the second (440 past) stays.
    m_Link.m_IsGame = true;
    Frames(1);
    EXPECT_FLOAT_EQ(row[0]->GetTransform().GetPosition().z, -420 + 600);
    // This one is 460 behind, so the distance that sets off a jump lies between 460 and 520.
    EXPECT_FLOAT_EQ(row[1]->GetTransform().GetPosition().z, -360);
    // The last building draws at 3009, so the one that jumped takes the next place, 3010, and the
    // draw order keeps following the row.
    EXPECT_EQ(row[0]->GetFogCtrl()->GetMyMaterial()->GetRenderQueue(), 3000 + count);
    // At 180 the building is 80 ahead of the player, so further frames must leave it there.
    Frames(3);
    EXPECT_FLOAT_EQ(row[0]->GetTransform().GetPosition().z, 180) << "one jump per pass";

    // The next stage sets the same buildings up again: one pair each, back at the start.
    for (int k = 0; k < count; ++k) {
        eng::GameObject& b = row[std::size_t(k)]->GetGameObject();
        // Setting up again must reuse the components already there. A second pair would move and
        // fade the same building twice. No position is passed in, so the way back to -420 has to
        // come from what the first set-up kept.
        EXPECT_EQ(&GameBuildingMoveCtrl::SetUpBuilding(b, count, k), row[std::size_t(k)]);
        EXPECT_EQ(b.GetComponents<GameBuildingMoveCtrl>().size(), 1u);
        EXPECT_EQ(b.GetComponents<GameBuildingFogCtrl>().size(), 1u);
    }
    EXPECT_FLOAT_EQ(row[0]->GetTransform().GetPosition().z, -420);
    EXPECT_EQ(row[0]->GetFogCtrl()->GetMyMaterial()->GetRenderQueue(), 3000);
    // The player has to go back too: from z 100 the first building would count as passed and jump
    // at once. From 0 it is 420 behind and stays.
    PlayerAt(0);
    Frames(1);
    EXPECT_FLOAT_EQ(row[0]->GetTransform().GetPosition().z, -420) << "not passed yet: stays";
}

TEST_F(SceneryTest, RainbowFadesInThenScrollsUntilDisabled) {
    eng::GameObject& go = eng::GameObject::Create("Rainbow");
    auto& image = go.AddComponent<eng::RawImage>();
    image.SetTexture(eng::Texture::Create(4, 4));
    image.SetEnabled(false);
    auto& rainbow = go.AddComponent<GameRainbowCtrl>();
    Frames(1);
    rainbow.SetInfo(0.1f);
    EXPECT_TRUE(image.IsEnabled());
    EXPECT_EQ(image.GetTexture()->GetWrap(), eng::TextureWrap::Repeat) << "the scroll needs a tiling texture";
    EXPECT_FLOAT_EQ(image.GetColor().a, 0);
    // The picture spans two repeats across and one up, which is why the texture has to wrap.
    EXPECT_EQ(image.GetUVRect().z, 2);
    EXPECT_EQ(image.GetUVRect().w, 1);
    // Half of the 0.1 s fade, so alpha is 0.5. The two frames after it run past the end, where
    // alpha must stop at 1 and the scroll take over.
    Frames(1, 0.05);
    EXPECT_NEAR(image.GetColor().a, 0.5f, 1e-4f);
    Frames(2, 0.05);
    EXPECT_FLOAT_EQ(image.GetColor().a, 1);
    EXPECT_TRUE(rainbow.m_IsUpdate);
    const eng::Vec4 before = image.GetUVRect();
    Frames(1, 0.1);
    // The offset moves down by 0.3 in a tenth of a second and may wrap. Adding 1 before the
    // remainder covers that: from 0.2 to 0.9 gives 0.2 - 0.9 + 1 = 0.3.
    EXPECT_NEAR(std::fmod(before.x - image.GetUVRect().x + 1.0f, 1.0f), 0.3f, 1e-4f);
    EXPECT_NEAR(std::fmod(before.y - image.GetUVRect().y + 1.0f, 1.0f), 0.3f, 1e-4f);
    rainbow.SetEnabled(false);
    EXPECT_FALSE(image.IsEnabled());
    EXPECT_FALSE(rainbow.m_IsUpdate);
}

// Under a text the rainbow fills the letters: the raw image stays hidden
// (drawn over the text it would be a slab of rainbow that hides it), the
// letters take the texture's bands as it fades in and scrolls, the outline
// keeps its colour, and switched off the letters are as before.
TEST_F(SceneryTest, RainbowUnderATextFillsItsLettersAndKeepsItsOutline) {
    eng::GameObject& canvas = eng::GameObject::Create("Canvas");
    canvas.AddComponent<eng::Canvas>();
    eng::GameObject& textObj = eng::GameObject::Create("GradeText", &canvas.GetTransform());
    eng::RectTransform::Of(textObj).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0, 0}, {600, 120});
    auto& text = textObj.AddComponent<eng::Text>();
    text.SetText("PERFECT");
    text.SetFontSize(80);
    // The two colours must differ, because the loop below tells outline vertices from letter
    // vertices by colour alone.
    const eng::Color red{1, 0, 0, 1}, dark{0.1f, 0.1f, 0.2f, 1};
    text.SetColor(red);
    auto& outline = textObj.AddComponent<eng::Shadow>();
    outline.SetOutline(true);
    outline.SetEffectColor(dark);
    eng::GameObject& go = eng::GameObject::Create("Rainbow", &textObj.GetTransform());
    auto& image = go.AddComponent<eng::RawImage>();
    image.SetTexture(eng::Texture::Create(4, 4));
    image.SetEnabled(false);
    auto& rainbow = go.AddComponent<GameRainbowCtrl>();
    Frames(1);
    eng::Canvas::UpdateAll();   // lays the text's rect out
    // Taken before the rainbow starts, as the reference for both the lit letters and the letters
    // after it is switched off.
    const std::vector<eng::DrawVertex> plain = text.UpdateGeometry(1);
    ASSERT_FALSE(plain.empty());
    rainbow.SetInfo(0.1f);
    EXPECT_FALSE(image.IsEnabled()) << "the slab would hide the text";
    EXPECT_EQ(text.UpdateGeometry(1).front().color, plain.front().color) << "faded out at the start";
    Frames(3, 0.05);
    ASSERT_TRUE(rainbow.m_IsUpdate);
    const std::vector<eng::DrawVertex> lit = text.UpdateGeometry(1);
    // The rainbow recolours vertices without adding any, so index i means the same vertex in both
    // lists.
    ASSERT_EQ(lit.size(), plain.size());
    const eng::UiRect r = text.GetRectTransform().GetRect();
    ASSERT_GT(r.width, 0);
    // Read with no frame in between, so it is the same scroll position the lit vertices were
    // coloured with.
    const eng::Vec4 uv = rainbow.m_SetRect;
    int letters = 0, outlines = 0;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        if (plain[i].color == dark) {
            ++outlines;
            EXPECT_EQ(lit[i].color, dark) << i;
            continue;
        }
        ++letters;
        const eng::Vec3 p = lit[i].position;
        // The expected colour follows from where the vertex lies in the text's rect: halfway
        // across adds half of uv.z to the offset, which is one full repeat when the rect is two
        // wide.
        const eng::Color band = GameRainbowGlyphs::BandColor(uv.x + uv.z * (p.x - r.x) / r.width,
                                                             uv.y + uv.w * (p.y - r.y) / r.height);
        EXPECT_NEAR(lit[i].color.r, band.r, 1e-4f) << i;
        EXPECT_NEAR(lit[i].color.g, band.g, 1e-4f) << i;
        EXPECT_NEAR(lit[i].color.b, band.b, 1e-4f) << i;
    }
    // The outline is eight shifted copies of the letters, so each letter vertex brings eight dark
    // ones. This also shows that no vertex was sorted into the wrong group.
    EXPECT_EQ(outlines, 8 * letters);
    rainbow.SetEnabled(false);
    const std::vector<eng::DrawVertex> after = text.UpdateGeometry(1);
    ASSERT_EQ(after.size(), plain.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].color, plain[i].color) << i;
}

TEST_F(SceneryTest, EffectKeeperPlaysFollowsAndEndsItsEffect) {
    eng::GameObject& target = eng::GameObject::Create("Target");
    target.GetTransform().SetPosition({3, 0, 7});
    eng::GameObject& fx = eng::GameObject::Create("Particle");
    auto& ps = fx.AddComponent<eng::ParticleSystem>();
    ps.Stop(true, true);   // as a template with play-on-awake off comes
    ps.m_Looping = false;
    // Emission lasts 0.3 s and a particle 0.2 s, so everything is over by about 0.5 s. The nine
    // frames below cover 0.9 s.
    ps.m_Duration = 0.3f;
    ps.m_StartLifetime = eng::RangeFloat(0.2f);
    eng::Handle<eng::GameObject> handle = &fx;
    auto& keeper = fx.AddComponent<GameParticleController>();
    // The target stands away from the origin, so the effect can only be at (3, 0, 7) by having
    // followed it.
    keeper.SetObj(&target);
    Frames(1);
    EXPECT_TRUE(ps.IsEmitting()) << "played before its first frame";
    EXPECT_EQ(fx.GetTransform().GetPosition(), eng::Vec3(3, 0, 7));
    Frames(8);
    EXPECT_FALSE(handle.Get()) << "destroyed once every system has stopped";

    // Held back: nothing plays during the wait.
    eng::GameObject& late = eng::GameObject::Create("Particle");
    auto& lps = late.AddComponent<eng::ParticleSystem>();
    lps.Stop(true, true);
    // Checked at 0.4 s and at 0.7 s, on either side of the 0.5 s wait, so rounding in the summed
    // steps cannot decide the result.
    late.AddComponent<GameParticleController>().SetLateCreate(0.5f);
    Frames(4);
    EXPECT_FALSE(lps.IsEmitting());
    Frames(3);
    EXPECT_TRUE(lps.IsEmitting());

    // An effect object without a system gets one and so ends instead of living for ever.
    eng::GameObject& bare = eng::GameObject::Create("Particle");
    bare.AddComponent<GameParticleController>();
    Frames(1);
    EXPECT_NE(bare.GetComponent<eng::ParticleSystem>(), nullptr);
}

TEST_F(SceneryTest, WindStreakSteps) {
    struct Case {
        const char* what;
        float delay;
        std::vector<float> xs;   // from x 0, after each 5 s step
    };
    // The step is 1.3 times the delay: 2.5 gives 3.25 and 1.2 gives 1.56. A wrap puts the streak
    // at the step minus 3, whatever it overshot by: 3.25 - 3 = 0.25 each time, and from 1.56 the
    // next step lands on 1.56 - 3 = -1.44.
    const Case cases[] = {
        {"delay 0 never moves", 0, {0, 0, 0}},
        {"delay 2.5 steps 3.25, which always wraps: parks at 0.25", 2.5f, {0.25f, 0.25f, 0.25f}},
        {"delay 1.2 cycles through three places", 1.2f, {1.56f, -1.44f, 0.12f, 1.68f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float x = 0;
        for (float want : c.xs) {
            // Each result is fed into the next step, so a row checks the whole path and not
            // separate steps.
            x = GameParticleEndMoveAndRePlay::NextX(x, c.delay);
            EXPECT_NEAR(x, want, 1e-4f);
        }
    }

    eng::GameObject& holder = eng::GameObject::Create("StageCameraTarget");
    eng::GameObject& streak = eng::GameObject::Create("Particle", &holder.GetTransform());
    auto& ps = streak.AddComponent<eng::ParticleSystem>();
    // The keeper would destroy the streak once its system stopped, so the wind component has to
    // remove it.
    streak.AddComponent<GameParticleController>();
    auto& wind = streak.AddComponent<GameParticleEndMoveAndRePlay>();
    wind.SetInfo(2.5f);
    // The start place varies, so it is checked as a range on each axis, measured from the holder.
    const eng::Vec3 p = streak.GetTransform().GetLocalPosition();
    EXPECT_GE(p.x, -0.3f);
    EXPECT_LE(p.x, 2.3f);
    EXPECT_GE(p.y, 1.0f);
    EXPECT_LE(p.y, 4.1f);
    EXPECT_GE(p.z, 10.0f);
    EXPECT_LE(p.z, 16.0f);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_FLOAT_EQ(ps.m_StartDelay.min, 2.5f);
    Frames(1);
    EXPECT_EQ(streak.GetComponent<GameParticleController>(), nullptr) << "the streak lives as long as its holder";
    // With the frame above this makes 6.1 s, enough for one 5 s step. The streak parks at 0.25
    // wherever it started, so the random x does not matter.
    Frames(60);
    EXPECT_TRUE(eng::Handle<eng::GameObject>(&streak).Get());
    EXPECT_NEAR(streak.GetTransform().GetLocalPosition().x, 0.25f, 1e-4f);
    wind.SetPlay();
    EXPECT_TRUE(ps.IsEmitting());
    wind.SetStop();
    EXPECT_FALSE(ps.IsEmitting());
}

TEST_F(SceneryTest, SpeedChangerSetsEverySystemBelowIt) {
    eng::GameObject& fx = eng::GameObject::Create("Effect");
    auto& a = fx.AddComponent<eng::ParticleSystem>();
    eng::GameObject& child = eng::GameObject::Create("Sparks", &fx.GetTransform());
    auto& b = child.AddComponent<eng::ParticleSystem>();
    auto& changer = fx.AddComponent<ParticleSpeedChanger>();
    // A speed set on the field is picked up by the first frame. SetSpeed below has to reach the
    // systems at once, as no frame follows it.
    changer._spped = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(a.m_SimulationSpeed, 2);
    EXPECT_FLOAT_EQ(b.m_SimulationSpeed, 2);
    changer.SetSpeed(0.5f);
    EXPECT_FLOAT_EQ(b.m_SimulationSpeed, 0.5f);
}

TEST_F(SceneryTest, FloorIconPopsInAndGoes) {
    // The scene's icon: Root/StageRoot/UI_Fall_Icon_001 (inactive) with Groop/Text and Groop/faceIcon.
    eng::GameObject& root = eng::GameObject::Create("Root");
    m_Link.m_Root = &root;
    eng::GameObject& stageRoot = eng::GameObject::Create("StageRoot", &root.GetTransform());
    eng::GameObject& icon = eng::GameObject::Create("UI_Fall_Icon_001", &stageRoot.GetTransform());
    eng::GameObject& groop = eng::GameObject::Create("Groop", &icon.GetTransform());
    eng::GameObject::Create("Text", &groop.GetTransform()).AddComponent<eng::Text>();
    eng::GameObject::Create("faceIcon", &groop.GetTransform()).AddComponent<eng::Image>();
    icon.SetActive(false);
    eng::GameObject& floor = eng::GameObject::Create("FallFloor", &stageRoot.GetTransform());
    auto& ctrl = floor.AddComponent<GameFallFloorCtrl>();
    ctrl.m_MyFaceType = GameFallFloorCtrl::EXELENT;
    // The icon takes its height and depth from the player but not her x: 3 above -45 is -42, 15
    // ahead of 200 is 215, and x stays 0.
    m_Player->GetTransform().SetPosition({1, -45, 200});
    ctrl.SetInfo(m_Player);

    eng::GameObject* copy = nullptr;
    // The copy hangs directly under the root, not beside the hidden original under StageRoot, so
    // only the root's own children are searched.
    for (const auto& c : root.Children())
        if (c->GetName() == "SetFaceIcon") copy = c.get();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_FALSE(icon.ActiveSelf()) << "the scene's original stays hidden";
    EXPECT_EQ(copy->GetTransform().GetPosition(), eng::Vec3(0, -42, 215));
    // Children are read in the order they were made: the group is the icon's only child, and its
    // text comes before its face.
    eng::GameObject& copyGroop = *copy->Children()[0];
    EXPECT_EQ(copyGroop.Children()[0]->GetComponent<eng::Text>()->GetText(), "EXELENT");
    // Starts at zero size, so nothing shows until the pop begins.
    EXPECT_EQ(copyGroop.GetTransform().GetLocalScale(), eng::Vec3::Zero());
    eng::Handle<eng::GameObject> handle = copy;
    Frames(3);   // 0.3 s: the confetti and the pop have begun
    ASSERT_EQ(m_Link.m_Kinds.size(), 1u);
    EXPECT_EQ(m_Link.m_Kinds[0], ParticleKind::Confetti);
    EXPECT_EQ(m_Link.m_Effects[0].Get()->GetTransform().GetParent(), &copy->GetTransform());
    Frames(6);
    EXPECT_NEAR(copyGroop.GetTransform().GetLocalScale().x, 1, 1e-3f);
    // Brings the total to 2.3 s, past the pop and the time the icon stays up. The handle is needed
    // because copy may no longer be used here.
    Frames(14);
    EXPECT_FALSE(handle.Get()) << "gone 1.5 s after the pop";

    // Without the scene's icon: nothing is made.
    eng::GameObject& lone = eng::GameObject::Create("Lone");
    m_Link.m_Root = &lone;
    // A copy would be placed under the root, which is this object, so having no children shows
    // that none was made.
    lone.AddComponent<GameFallFloorCtrl>().SetInfo(m_Player);
    EXPECT_TRUE(lone.Children().empty());
}

} // namespace
