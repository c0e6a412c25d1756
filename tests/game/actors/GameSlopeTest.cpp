// The roll down each real slope template: where a runner of a given girth
// drops through a hole (or rolls off the end), the grade she lands with, the
// floor switched off and back on around the hole, at 30, 60 and 120 fps alike.
#include "ActorTestWorld.h"

#include "engine/physics/CapsuleCollider.h"

using namespace eng;
using namespace game;
using namespace actors_test;

namespace {

using FT = GamePlayerCtrl::FaceType;

struct RollResult {
    bool landed = false;
    FT grade = FT::None;
    int holes = 0, rollOffs = 0, glasses = 0;
    float landingZ = 0;
};

} // namespace

class SlopeTest : public ActorTest {
protected:
    // One roll: she runs onto slope n in lane x with fit point fit, until she lands on the next floor.
    RollResult Roll(int n, float x, int fit, double fps) {
        m_Fps = fps;
        Random::Seed(11);
        EventCapture events;
        Floor(110, 130, 0, "Untagged");
        GameObject* slope = Spawn("Prefab/Slope/Slope_00" + std::to_string(n) + " Copy", {0, 0, 130});
        EXPECT_NE(slope, nullptr);
        GameObject& next = Floor(130, 320, -45);
        next.SetName("NextStage");
        m_Link.m_NextStage = &next;
        GamePlayerCtrl& her = Runner({x, 0, 125}, fit);
        RollResult r;
        r.landed = RunUntil([&] { return m_Link.m_NextStageMoves > 0; }, 12);
        r.grade = her.GetFaceType();
        r.holes = int(events.Lines("hole").size());
        r.rollOffs = int(events.Lines("roll_off").size());
        r.glasses = int(events.Lines("glass").size());
        r.landingZ = her.GetTransform().GetPosition().z;
        for (GameObject* g : {slope, &next, &her.GetGameObject()}) GameObject::Destroy(g);
        m_Link.m_NextStageMoves = 0;
        Frame();
        return r;
    }
};

// The catch radius of a hole: her allowance by fit point plus its reach by size.
TEST(HoleReach, CatchRadiusByGirthAndHoleSize) {
    struct Row {
        float scale;
        float radius[6];   // fit 5, 12, 25, 35, 45, 55; <= 0: never drops
    };
    const Row rows[] = {
        {0.7f, {0.35f, 0.15f, 0, -0.15f, -0.35f, -0.65f}},     // S
        {0.85f, {0.5f, 0.3f, 0.15f, 0, -0.2f, -0.5f}},         // M
        {0.95f, {0.7f, 0.5f, 0.35f, 0.2f, 0, -0.3f}},          // L
        {1.2f, {1.0f, 0.8f, 0.65f, 0.5f, 0.3f, 0}},            // XL
        {1.0f, {0.7f, 0.5f, 0.35f, 0.2f, 0, -0.3f}},           // exactly 1 reaches like L
        {0.5f, {0.1f, -0.1f, -0.25f, -0.4f, -0.6f, -0.9f}},    // 0.5 and below: the smallest reach
    };
    const int fits[6] = {5, 12, 25, 35, 45, 55};
    for (const Row& row : rows)
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(GamePlayerCtrl::FallAllowance(fits[i]) + GamePlayerCtrl::HoleReach(row.scale), row.radius[i],
                        1e-5f)
                << "scale " << row.scale << " fit " << fits[i];
}

// Who drops where: a runner in the centre lane (and on the left edge where
// the rows differ) lands with the grade of the glass broken before her hole.
TEST_F(SlopeTest, WhereEachGirthDropsOnEachSlope) {
    struct Case {
        int slope;
        float x;
        int fit;
        FT grade;
    };
    const Case cases[] = {
        // Ladder: M, L, L, XL rows across all five lanes.
        {1, 0, 5, FT::NICE}, {1, 0, 25, FT::NICE}, {1, 0, 35, FT::GREAT}, {1, 0, 45, FT::EXCELLENT},
        {1, 0, 55, FT::PERFECT},
        // Chicane: L in the middle three lanes, then XL without the centre, then full XL rows.
        {2, 0, 35, FT::NICE}, {2, 0, 45, FT::MARVELOUS}, {2, -2, 25, FT::GREAT}, {2, -2, 45, FT::GREAT},
        // Zigzag: XL pairs on alternating sides, then a full XL row past the fifth pane.
        {3, 0, 12, FT::AWESOME}, {3, 0, 45, FT::AWESOME}, {3, -2, 25, FT::NICE}, {3, -2, 55, FT::PERFECT},
        // Sieve: full rows M (before any pane), M, L, L (no row takes fit 40 or more).
        {4, 0, 5, FT::GOOD}, {4, 0, 25, FT::GOOD}, {4, 0, 35, FT::MARVELOUS}, {4, 0, 45, FT::PERFECT},
        // Big Drop: an L row, then an XL row.
        {5, 0, 12, FT::GREAT}, {5, 1, 45, FT::EXCELLENT}, {5, 0, 55, FT::PERFECT},
    };
    for (const Case& c : cases) {
        for (double fps : {30.0, 60.0, 120.0}) {
            SCOPED_TRACE("slope " + std::to_string(c.slope) + " x " + std::to_string(c.x) + " fit " +
                         std::to_string(c.fit) + " at " + std::to_string(int(fps)) + " fps");
            const RollResult r = Roll(c.slope, c.x, c.fit, fps);
            EXPECT_TRUE(r.landed);
            EXPECT_EQ(int(r.grade), int(c.grade)) << FaceTypeName(int(r.grade));
            const bool perfect = c.grade == FT::PERFECT;
            EXPECT_EQ(r.holes, perfect ? 0 : 1);
            EXPECT_EQ(r.rollOffs, perfect ? 1 : 0);
            // Each pane broken is one step up from GOOD.
            if (!perfect) {
                EXPECT_EQ(r.glasses, int(c.grade));
            }
        }
    }
}

// The landing on the next floor, after a hole and after rolling off the end
// (no hole ever entered): the floor around the hole is off during the drop and
// back after it, the hole's own trigger is never switched off, the next floor
// is moved only by a drop, and the grade's icon lies on the floor ahead.
TEST_F(SlopeTest, LandingWithAndWithoutAHole) {
    struct Case {
        const char* name;
        int fit;
        bool hole;
        const char* grade;
    };
    const Case cases[] = {
        {"through the first large-enough hole", 35, true, "GREAT"},
        {"off the end, no hole entered", 55, false, "PERFECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventCapture events;
        GameObject& root = GameObject::Create("Root");
        GameObject& stageRoot = GameObject::Create("StageRoot", &root.GetTransform());
        GameObject& icon = GameObject::Create("UI_Fall_Icon_001", &stageRoot.GetTransform());
        GameObject& groop = GameObject::Create("Groop", &icon.GetTransform());
        GameObject::Create("Text", &groop.GetTransform()).AddComponent<Text>();
        GameObject::Create("faceIcon", &groop.GetTransform()).AddComponent<Image>();
        icon.SetActive(false);
        m_Link.m_Root = &root;

        Floor(110, 130, 0, "Untagged");
        GameObject* slope = Spawn("Prefab/Slope/Slope_001 Copy", {0, 0, 130});
        ASSERT_NE(slope, nullptr);
        GameObject& next = Floor(130, 320, -45);
        m_Link.m_NextStage = &next;
        GamePlayerCtrl& her = Runner({0, 0, 125}, c.fit);
        if (c.hole) {
            ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Fall; }, 6));
            GameObject* holder = Peek(her).m_FallHoll->GetParent()->GetParent();
            ASSERT_NE(holder, nullptr);
            auto* deck = holder->GetTransform().Find("RowDeck")->GetGameObject().GetComponent<BoxCollider>();
            EXPECT_FALSE(deck->IsEnabled());
            for (CapsuleCollider* t : holder->GetComponentsInChildren<CapsuleCollider>(true)) EXPECT_TRUE(t->IsEnabled());
            const float y = next.GetTransform().GetPosition().y;
            EXPECT_LE(y, -32.0f);
            EXPECT_GE(y, -45.0f);
            EXPECT_EQ(m_Link.m_FoodMoves, 1);
            ASSERT_TRUE(RunUntil([&] { return m_Link.m_NextStageMoves > 0; }, 4));
            EXPECT_TRUE(deck->IsEnabled());
        } else {
            ASSERT_TRUE(RunUntil([&] { return m_Link.m_NextStageMoves > 0; }, 10));
            EXPECT_EQ(next.GetTransform().GetPosition().y, -45.0f);
            EXPECT_EQ(m_Link.m_FoodMoves, 0);
        }
        EXPECT_EQ(her.GetActionProc(), GamePlayerCtrl::Run);
        EXPECT_EQ(her.GetAnimId(), c.hole ? GamePlayerCtrl::AnimationTransitionId::isRun
                                          : GamePlayerCtrl::AnimationTransitionId::isExtraLanding);
        const auto landings = events.Lines("landing");
        ASSERT_EQ(landings.size(), 1u);
        EXPECT_NE(landings[0].find(std::string("\"grade\":\"") + c.grade + "\""), std::string::npos) << landings[0];
        Transform* placed = root.GetTransform().Find("SetFaceIcon");
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->Find("Groop/Text")->GetGameObject().GetComponent<Text>()->GetText(), c.grade);
        EXPECT_NEAR(placed->GetPosition().z, her.GetTransform().GetPosition().z + 14, 0.5f);
        EXPECT_NEAR(placed->GetPosition().y, next.GetTransform().GetPosition().y + 0.001f, 1e-3f);
        // After a roll-off the landing animation ends and she runs again.
        if (!c.hole) {
            EXPECT_TRUE(RunUntil([&] { return her.GetAnimId() == GamePlayerCtrl::AnimationTransitionId::isRun; }, 4));
        }
        for (GameObject* g : {slope, &next, &her.GetGameObject(), &root}) GameObject::Destroy(g);
        m_Link.m_NextStageMoves = m_Link.m_FoodMoves = 0;
        Frame();
    }
}

// The spin the steering builds on the slope grows per second, not per frame:
// 1.5 s into a roll the spin rate is the same at 30, 60 and 120 fps.
TEST_F(SlopeTest, RollSpinBuildsAlikeAtEveryFrameRate) {
    std::vector<float> spins;
    for (double fps : {30.0, 60.0, 120.0}) {
        SCOPED_TRACE(fps);
        m_Fps = fps;
        Random::Seed(3);
        Floor(110, 130, 0, "Untagged");
        GameObject* slope = Spawn("Prefab/Slope/Slope_001 Copy", {0, 0, 130});
        GamePlayerCtrl& her = Runner({0, 0, 125}, 55);
        ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Roll; }, 2));
        const float start = Peek(her).m_AddRollRot.y;
        EXPECT_GE(std::fabs(start), 340.0f);
        EXPECT_LE(std::fabs(start), 381.0f);
        RunFor(1.0);
        spins.push_back(Peek(her).m_AddRollRot.y);
        // One second of the starting spin change (+-1 per 60th of a second) adds 60.
        EXPECT_NEAR(std::fabs(Peek(her).m_AddRollRot.y) - std::fabs(start), 60, 2.5f);
        for (GameObject* g : {slope, &her.GetGameObject()}) GameObject::Destroy(g);
        Frame();
    }
    EXPECT_NEAR(spins[0], spins[2], 2.5f);
}

// A drop switches off the floor around the hole, which is the holder's first
// solid box: a box trigger listed before it (a hole's own trigger made as a box)
// stays on.
TEST_F(SlopeTest, ADropSwitchesOffTheFirstSolidBoxNotATrigger) {
    GameObject& holder = GameObject::Create("HoleRow");
    holder.GetTransform().SetPosition({0, 0, 10});
    GameObject& hole = GameObject::Create("Hole", &holder.GetTransform());
    GameObject& trigger = GameObject::Create("FollHoll", &hole.GetTransform());
    trigger.SetTag("FollHoll");
    auto& box = trigger.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    auto& deck = GameObject::Create("RowDeck", &holder.GetTransform()).AddComponent<BoxCollider>();
    GamePlayerCtrl& her = Runner({0, 0.5f, 10}, 5, false);
    Peek(her).m_ActionProc = GamePlayerCtrl::Roll;
    Peek(her).m_FallHoll = &trigger;
    her.ProcFallFloor();
    EXPECT_TRUE(box.IsEnabled());
    EXPECT_FALSE(deck.IsEnabled());
    EXPECT_EQ(her.GetActionProc(), GamePlayerCtrl::Fall);
}

// Landing without a grade (she dropped without entering a slope) shows the
// lowest grade, not an icon index of "none".
TEST_F(SlopeTest, ALandingWithoutAGradeShowsTheLowest) {
    EventCapture events;
    GameObject& root = GameObject::Create("Root");
    GameObject& stageRoot = GameObject::Create("StageRoot", &root.GetTransform());
    GameObject& icon = GameObject::Create("UI_Fall_Icon_001", &stageRoot.GetTransform());
    GameObject& groop = GameObject::Create("Groop", &icon.GetTransform());
    GameObject::Create("Text", &groop.GetTransform()).AddComponent<Text>();
    GameObject::Create("faceIcon", &groop.GetTransform()).AddComponent<Image>();
    icon.SetActive(false);
    m_Link.m_Root = &root;
    Floor(-10, 30, -5);
    GamePlayerCtrl& her = Runner({0, 0, 0}, 20, false);
    Peek(her).m_ActionProc = GamePlayerCtrl::Fall;
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Run; }, 2));
    const auto landings = events.Lines("landing");
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_NE(landings[0].find("\"grade\":\"GOOD\""), std::string::npos);
    Transform* placed = root.GetTransform().Find("SetFaceIcon");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Find("Groop/Text")->GetGameObject().GetComponent<Text>()->GetText(), "GOOD");
}

// The roll is stepped with the physics: the same roll at 30, 60 and 120 fps
// breaks the same glass, drops through the same hole (or rolls off the end) and
// lands at the same step, so she runs on from the same place.
TEST_F(SlopeTest, ARollLandsAtTheSameStepAtEveryFrameRate) {
    struct Case {
        int slope;
        float x;
        int fit;
    };
    const Case cases[] = {{1, 0, 25}, {3, -2, 25}, {4, 0, 35}, {5, 0, 55}};
    for (const Case& c : cases) {
        SCOPED_TRACE("slope " + std::to_string(c.slope) + " x " + std::to_string(c.x) + " fit " + std::to_string(c.fit));
        std::vector<Vec3> at;
        std::vector<int> holes, glasses;
        for (double fps : {30.0, 60.0, 120.0}) {
            m_Fps = fps;
            Random::Seed(11);
            EventCapture events;
            Floor(110, 130, 0, "Untagged");
            GameObject* slope = Spawn("Prefab/Slope/Slope_00" + std::to_string(c.slope) + " Copy", {0, 0, 130});
            ASSERT_NE(slope, nullptr);
            GameObject& next = Floor(130, 400, -45);
            next.SetName("NextStage");
            m_Link.m_NextStage = &next;
            GamePlayerCtrl& her = Runner({c.x, 0, 125}, c.fit, false);
            AlignToTenth();
            Frame();
            her.SetStartAt(m_Time);
            ASSERT_TRUE(RunUntil([&] { return m_Link.m_NextStageMoves > 0; }, 12)) << int(fps) << " fps";
            // A moment every rate shares, after the landing at each.
            AlignToTenth();
            Frame();
            RunFor(1.0);
            at.push_back(her.GetTransform().GetPosition());
            holes.push_back(int(events.Lines("hole").size()));
            glasses.push_back(int(events.Lines("glass").size()));
            for (GameObject* g : {slope, &next, &her.GetGameObject()}) GameObject::Destroy(g);
            m_Link.m_NextStageMoves = 0;
            Frame();
        }
        for (int i : {0, 2}) {
            SCOPED_TRACE(i ? "120 fps against 60" : "30 fps against 60");
            EXPECT_EQ(holes[i], holes[1]);
            EXPECT_EQ(glasses[i], glasses[1]);
            EXPECT_NEAR(at[i].x, at[1].x, 1e-3);
            EXPECT_NEAR(at[i].y, at[1].y, 1e-2);
            EXPECT_NEAR(at[i].z, at[1].z, 1e-2);
        }
    }
}
