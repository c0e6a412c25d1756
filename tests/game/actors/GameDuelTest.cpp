// Push duels between the runner and a mob on a floor, with the real templates:
// who wins, what each keeps, the body that follows, and the refusals.
#include "ActorTestWorld.h"

#include "engine/ui/Canvas.h"
#include "game/actors/GameEnemyRunCtrl.h"

using namespace eng;
using namespace game;
using namespace actors_test;

namespace {

struct DuelCase {
    const char* name;
    int her, mob;
    bool herDefeated;     // she is thrown and the game-over wait starts
    bool mobThrown;
    int herAfter;         // her fit point when the duel is over
    const char* result;   // the duel_end event's result
};

} // namespace

// The outcome by fit points, at three frame rates: every non-decisive bout
// takes 10 from each, so she wins exactly when she has more and keeps the difference.
TEST_F(ActorTest, DuelOutcomesAndWhatSheKeeps) {
    const DuelCase cases[] = {
        {"weaker: 20 against 30 loses in the second bout", 20, 30, true, false, 10, "lost"},
        {"stronger: 40 against 25 keeps 15", 40, 25, false, true, 15, "won"},
        {"equal: 11 against 11 throws both", 11, 11, true, true, 0, "lost"},
        {"a thin mob: 30 against 7 keeps 23", 30, 7, false, true, 23, "won"},
        {"a long duel: 60 against 45 keeps 15", 60, 45, false, true, 15, "won"},
        {"one point ahead: 20 against 19 keeps 1", 20, 19, false, true, 1, "won"},
    };
    for (double fps : {30.0, 60.0, 120.0}) {
        for (const DuelCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(fps)) + " fps");
            m_Fps = fps;
            EventCapture events;
            Floor(-10, 60);
            GamePlayerCtrl& her = Runner({0, 0, 0}, c.her);
            GameEnemyCtrl& mob = Mob({0, 0, 6}, c.mob);
            const int overs = int(m_Link.m_GameOvers.size());
            ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Push; }, 2));
            EXPECT_EQ(events.Lines("duel_start").size(), 1u);
            ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() != GamePlayerCtrl::Push; }, 5));
            EXPECT_EQ(her.GetActionProc() == GamePlayerCtrl::Dead, c.herDefeated);
            EXPECT_EQ(int(m_Link.m_GameOvers.size()) - overs, c.herDefeated ? 1 : 0);
            EXPECT_EQ(mob.GetActionProc() == GameEnemyCtrl::Dead, c.mobThrown);
            EXPECT_EQ(her.GetFitPoint(), c.herAfter);
            const auto ends = events.Lines("duel_end");
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_NE(ends[0].find(std::string("\"result\":\"") + c.result + "\""), std::string::npos) << ends[0];
            EXPECT_NE(ends[0].find("\"fit\":" + std::to_string(c.herAfter)), std::string::npos) << ends[0];
            // Nobody is left standing in a duel.
            RunFor(0.5);
            EXPECT_NE(her.GetActionProc(), GamePlayerCtrl::Push);
            for (GameObject* g : {&her.GetGameObject(), &mob.GetGameObject()}) GameObject::Destroy(g);
            Frame();
        }
    }
}

// A duel that takes her from the fat bands down to the middle one: her body,
// its blend shape and her gauge follow, and no stale target of a fatter band stays.
TEST_F(ActorTest, DuelAcrossBodyBandsLeavesTheBodyOfTheFitSheKeeps) {
    Floor(-10, 60);
    GamePlayerCtrl& her = Runner({0, 0, 0}, 45);
    RunFor(0.3);
    EXPECT_GT(her.GetBodyParts()->GetTransform().GetLocalScale().x, 1.3f);   // 45: 1.35
    Mob({0, 0, 8}, 25);
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Push; }, 2));
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Run; }, 5));
    EXPECT_EQ(her.GetFitPoint(), 20);
    RunFor(0.3);
    const Vec3 s = her.GetBodyParts()->GetTransform().GetLocalScale();
    EXPECT_NEAR(s.x, 1, 1e-4f);
    EXPECT_NEAR(s.y, 1, 1e-4f);
    EXPECT_EQ(Peek(her).m_TargetScale, (Vec3{1, 1, 1}));
    auto* mesh = her.GetGameObject().GetTransform().Find("BodyParts/BodyParts2/_F_Sportswoman")->GetGameObject()
                     .GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(mesh->GetBlendShapeWeight(0), 20, 1e-3f);   // (20 - 15) / 25 x 100
}

// No duel starts in mid-air, with a thrown mob, or while she is down.
TEST_F(ActorTest, DuelsAreRefusedInMidAirWithAThrownMobAndWhenDefeated) {
    struct Case {
        const char* name;
        std::function<void(GamePlayerCtrl&, GameEnemyCtrl&)> setUp;
        bool duel = false;
    };
    const Case cases[] = {
        {"control: standing in the run, the same contact starts one", [](GamePlayerCtrl& p, GameEnemyCtrl&) {
             Peek(p).m_ActionProc = GamePlayerCtrl::Run;
             Peek(p).m_IsWallStop = true;
         }, true},
        {"rolling off a slope's end", [](GamePlayerCtrl& p, GameEnemyCtrl&) {
             Peek(p).m_ActionProc = GamePlayerCtrl::Roll;
             Peek(p).m_IsSlopeEnd = true;
         }},
        {"dropping through a hole", [](GamePlayerCtrl& p, GameEnemyCtrl&) { Peek(p).m_ActionProc = GamePlayerCtrl::Fall; }},
        {"the mob is already thrown", [](GamePlayerCtrl&, GameEnemyCtrl& m) { m.SetJump(); }},
        {"she is down", [](GamePlayerCtrl& p, GameEnemyCtrl&) {
             p.ChangeAnim(GamePlayerCtrl::AnimationTransitionId::isDead);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventCapture events;
        GamePlayerCtrl& her = Runner({0, 5, 0}, 30, false);
        Rigidbody* body = her.GetGameObject().GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        GameEnemyCtrl& mob = Mob({0, 5, 0.8f}, 10);
        mob.GetGameObject().GetComponent<Rigidbody>()->SetUseGravity(false);
        c.setUp(her, mob);
        const GamePlayerCtrl::ActionProc before = her.GetActionProc();
        RunFor(0.2);
        EXPECT_EQ(her.GetActionProc(), c.duel ? GamePlayerCtrl::Push : before);
        EXPECT_EQ(events.Lines("duel_start").size(), c.duel ? 1u : 0u);
        for (GameObject* g : {&her.GetGameObject(), &mob.GetGameObject()}) GameObject::Destroy(g);
        Frame();
    }
}

// Only the opponent leaving her push check ends the duel; another mob passing
// out of it (a thrown one, say) does not.
TEST_F(ActorTest, AMobLeavingThatIsNotTheOpponentLeavesTheDuelGoing) {
    Floor(-10, 60);
    GamePlayerCtrl& her = Runner({0, 0, 0}, 60);
    GameEnemyCtrl& bystander = Mob({0.3f, 0, 0.9f}, 5);
    bystander.SetJump();   // out of play, but overlapping her push check
    GameEnemyCtrl& opponent = Mob({0, 0, 3}, 45);
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Push; }, 2));
    ASSERT_EQ(Peek(her).m_PushEnemyCtrl.Get(), &opponent);
    bystander.GetTransform().SetPosition({0, 0, 40});
    RunFor(0.1);
    EXPECT_EQ(her.GetActionProc(), GamePlayerCtrl::Push);
    EXPECT_EQ(Peek(her).m_PushEnemyCtrl.Get(), &opponent);
    // The opponent itself leaving does end it, counting the part of the bout fought.
    const float fought = Peek(her).m_WaitTimer;
    const int k = int(fought / GamePlayerCtrl::PushingTime * 10);
    const int herBefore = her.GetFitPoint(), mobBefore = opponent.GetFitPoint();
    opponent.GetTransform().SetPosition({0, 0, 50});
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Run; }, 0.2));
    EXPECT_LE(herBefore - her.GetFitPoint(), k + 1);
    EXPECT_EQ(herBefore - her.GetFitPoint(), mobBefore - opponent.GetFitPoint());
}

// The mob's body and gauge by its fit point, set at once or eased.
TEST_F(ActorTest, MobBodyByBand) {
    struct Case {
        const char* name;
        int fit;
        int lower;              // SetFit(lower) afterwards (0: none)
        Vec3 scaleAtOnce;       // right after SetInfo
        Vec3 scaleAfter;        // 0.2 s after SetFit
        int band;               // material band after all
    };
    const Case cases[] = {
        {"fat: 45 shows 1.35 at once, eases to 40's 1.3", 45, 5, {1.35f, 1.35f, 1.35f}, {1.3f, 1.3f, 1.3f}, 3},
        {"thin: 5 shrinks at once and to 4's size", 5, 1, {0.62125f, 0.8875f, 0.8875f}, {0.595f, 0.85f, 0.85f}, 0},
        {"band edge: 11 to 10 changes the outfit band", 11, 1, {0.7f + 3.0f / 7 * 0.3f, 1, 1}, {0.7f + 2.0f / 7 * 0.3f, 1, 1}, 0},
        {"middle: 20 stays at 1", 20, 0, {1, 1, 1}, {1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEnemyCtrl& mob = Mob({0, 0, 0}, c.fit);
        Frame();
        const Vec3 s0 = mob.m_BodyParts->GetTransform().GetLocalScale();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s0[i], c.scaleAtOnce[i], 1e-4f) << i;
        if (c.lower) mob.SetFit(c.lower);
        RunFor(0.2);
        const Vec3 s1 = mob.m_BodyParts->GetTransform().GetLocalScale();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(s1[i], c.scaleAfter[i], 1e-4f) << i;
        EXPECT_EQ(mob.m_FitColorIndex, c.band);
        // Only SetFit changes the stored fit point.
        const int stored = mob.GetFitPoint();
        mob.ChangeFit(3);
        EXPECT_EQ(mob.GetFitPoint(), stored);
        GameObject::Destroy(&mob.GetGameObject());
        Frame();
    }
}


// Steered out of a duel, she pays for the part of the bout she stood in, the
// same at every frame rate: the bout is timed by the physics steps that find
// the mob leaving her. The finger, read at the same moment at each rate,
// drags her two lanes aside as she meets the mob.
TEST_F(ActorTest, ABoutBrokenOffCostsAlikeAtEveryFrameRate) {
    for (double pressAt : {0.50, 0.52, 0.56}) {
        SCOPED_TRACE("finger read " + std::to_string(pressAt) + " s after the start");
        std::vector<int> fits;
        for (double fps : {30.0, 60.0, 120.0}) {
            m_Fps = fps;
            EventCapture events;
            GameObject& floor = Floor(-10, 60);
            GamePlayerCtrl& her = Runner({0, 0, 0}, 40, false);
            GameEnemyCtrl& mob = Mob({0, 0, 6}, 30);
            AlignToTenth();
            Frame();
            her.SetStart();
            RunFor(pressAt - 1 / fps);
            Finger& f = FingerOn(her);
            f.Press();
            f.Hold(2.0f / 6.75f * 0.99f);
            RunFor(0.6);
            f.Release();
            const auto ends = events.Lines("duel_end");
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_NE(ends[0].find("\"result\":\"broke_off\""), std::string::npos) << ends[0];
            fits.push_back(her.GetFitPoint());
            for (GameObject* g : {&her.GetGameObject(), &mob.GetGameObject(), &floor}) GameObject::Destroy(g);
            Frame();
        }
        EXPECT_EQ(fits[0], fits[1]) << "30 fps against 60";
        EXPECT_EQ(fits[2], fits[1]) << "120 fps against 60";
        EXPECT_LT(fits[1], 40);   // she paid for the part of the bout she stood in
    }
}

// The same duel at 30, 60 and 120 fps: the bouts are timed and decided by the
// physics steps, so she leaves it with the same fit at the same step and runs
// on from the same place. Her run starts at one moment that every rate shares.
TEST_F(ActorTest, ADuelEndsAtTheSameStepAtEveryFrameRate) {
    struct Case {
        const char* name;
        int her, mob;
    };
    const Case cases[] = {
        {"won in one bout: 30 against 7", 30, 7},
        {"won in two bouts: 40 against 25", 40, 25},
        {"a bout cut short when the mob is drained: 16 against 4", 16, 4},
        {"a long duel: 60 against 45", 60, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> zs;
        std::vector<int> fits;
        for (double fps : {30.0, 60.0, 120.0}) {
            m_Fps = fps;
            GameObject& floor = Floor(-10, 80);
            GamePlayerCtrl& her = Runner({0, 0, 0}, c.her, false);
            GameEnemyCtrl& mob = Mob({0, 0, 6}, c.mob);
            AlignToTenth();
            Frame();
            her.SetStartAt(m_Time);
            RunFor(3.0);
            EXPECT_EQ(her.GetActionProc(), GamePlayerCtrl::Run) << int(fps) << " fps";
            EXPECT_EQ(mob.GetActionProc(), GameEnemyCtrl::Dead) << int(fps) << " fps";
            zs.push_back(her.GetTransform().GetPosition().z);
            fits.push_back(her.GetFitPoint());
            for (GameObject* g : {&her.GetGameObject(), &mob.GetGameObject(), &floor}) GameObject::Destroy(g);
            Frame();
        }
        EXPECT_EQ(fits[0], fits[1]) << "30 fps against 60";
        EXPECT_EQ(fits[2], fits[1]) << "120 fps against 60";
        EXPECT_NEAR(zs[0], zs[1], 1e-3) << "30 fps against 60";
        EXPECT_NEAR(zs[2], zs[1], 1e-3) << "120 fps against 60";
    }
}

// A group of mobs started running at her meets her at the same step at every
// frame rate: their run is stepped with the physics, so where the duel starts
// (she stands still in it) does not depend on the frame rate.
TEST_F(ActorTest, AMobGroupsRunMeetsHerAtTheSameStepAtEveryFrameRate) {
    // Gaps a little apart, so that some contacts fall near a step's boundary.
    for (int n = 0; n < 12; ++n) {
        const float gap = 7.0f + 0.07f * float(n);
        SCOPED_TRACE("the group " + std::to_string(gap) + " ahead");
        std::vector<float> herZ, mobZ;
        for (double fps : {30.0, 60.0, 120.0}) {
            m_Fps = fps;
            GameObject& floor = Floor(-10, 80);
            GamePlayerCtrl& her = Runner({0, 0, 0}, 95, false);
            GameEnemyCtrl& front = Mob({0, 0, gap}, 90);
            GameEnemyCtrl& side = Mob({2, 0, gap}, 90);
            GameObject& check = GameObject::Create("Check");
            auto& group = check.AddComponent<GameEnemyRunCtrl>();
            group.AddRunEnemyCtrl(front);
            group.AddRunEnemyCtrl(side);
            AlignToTenth();
            Frame();
            her.SetStartAt(m_Time);
            group.SetRunEnemy();
            RunFor(1.6);   // into the first bout at every gap
            ASSERT_EQ(her.GetActionProc(), GamePlayerCtrl::Push) << int(fps) << " fps";
            herZ.push_back(her.GetTransform().GetPosition().z);
            mobZ.push_back(side.GetTransform().GetPosition().z);
            for (GameObject* g : {&her.GetGameObject(), &front.GetGameObject(), &side.GetGameObject(), &check, &floor})
                GameObject::Destroy(g);
            Frame();
        }
        for (int i : {0, 2}) {
            EXPECT_NEAR(herZ[i], herZ[1], 1e-3) << (i ? "120" : "30") << " fps against 60: where she meets the group";
            EXPECT_NEAR(mobZ[i], mobZ[1], 1e-3) << (i ? "120" : "30") << " fps against 60: where the group has run to";
        }
    }
}

// In a duel the opponent's gauge stands just over hers and neither
// is hidden by the bodies; a duel she steers out of puts both back, and a
// replaced opponent's gauge goes back when the new duel starts.
TEST_F(ActorTest, DuelGaugesStandTogetherOnlyWhileTheDuelLasts) {
    EventCapture events;
    GameObject& floor = Floor(-10, 60);
    GamePlayerCtrl& her = Runner({0, 0, 0}, 40);
    GameEnemyCtrl& mob = Mob({0, 0, 6}, 30);
    Frame();
    auto canvasOf = [](GameObject& g, const char* path) {
        Transform* t = g.GetTransform().Find(path);
        return t ? t->GetGameObject().GetComponent<Canvas>() : nullptr;
    };
    Canvas* mine = canvasOf(her.GetGameObject(), "Slider_HPGauge/Canvas");
    Canvas* its = canvasOf(mob.GetGameObject(), "Canvas");
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(its, nullptr);
    const float itsY = its->GetTransform().GetLocalPosition().y;
    ASSERT_TRUE(RunUntil([&] { return her.GetActionProc() == GamePlayerCtrl::Push; }, 2));
    Frame();
    EXPECT_FALSE(mine->GetDepthTest());
    EXPECT_FALSE(its->GetDepthTest());
    // Just over hers, which her fat body (fit 40) has lifted: her disc is 0.84 across, its plate 0.44
    // high, and they stand a twentieth apart.
    EXPECT_NEAR(its->GetTransform().GetPosition().y, mine->GetTransform().GetPosition().y + 0.69f, 1e-3f);
    HoldDrag(her, 2.0f / 6.75f * 0.99f, 0.8);
    ASSERT_EQ(events.Lines("duel_end").size(), 1u);
    EXPECT_NE(her.GetActionProc(), GamePlayerCtrl::Push);
    EXPECT_TRUE(mine->GetDepthTest());
    EXPECT_TRUE(its->GetDepthTest());
    EXPECT_FLOAT_EQ(its->GetTransform().GetLocalPosition().y, itsY);
    for (GameObject* g : {&her.GetGameObject(), &mob.GetGameObject(), &floor}) GameObject::Destroy(g);
    Frame();
}
