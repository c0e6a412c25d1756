// The course-piece templates as shipped: the names, tags and colliders the
// runner's rules rely on, and the geometry that keeps those rules working.
#include "ActorTestWorld.h"

#include <cmath>

#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/actors/GameSlopeInfo.h"

using namespace eng;
using namespace game;
using namespace actors_test;

namespace {

std::vector<GameObject*> Tagged(GameObject& root, const char* tag) {
    std::vector<GameObject*> out;
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        if (g.CompareTag(tag)) out.push_back(&g);
        for (const auto& c : g.Children()) walk(*c);
    };
    walk(root);
    return out;
}

} // namespace

// Every slope: two "SlopeArea" children of a root that has the deck's collider
// and its number; each hole row's first child is its solid deck and its first
// solid box; hole triggers are capsules, never boxes, and never overlap; the
// end trigger lies beyond the ramp's end; every glass pane is a trigger with a material.
TEST_F(ActorTest, EverySlopeKeepsTheRollRulesWorking) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("slope " + std::to_string(n));
        GameObject* slope = Spawn("Prefab/Slope/Slope_00" + std::to_string(n) + " Copy", {0, 0, 130});
        ASSERT_NE(slope, nullptr);
        EXPECT_NE(slope->GetComponent<BoxCollider>(), nullptr);
        ASSERT_NE(slope->GetComponent<GameSlopeInfo>(), nullptr);
        EXPECT_EQ(slope->GetComponent<GameSlopeInfo>()->m_SlopeNo, n);
        int areas = 0;
        for (const auto& c : slope->Children())
            if (c->CompareTag("SlopeArea")) ++areas;
        EXPECT_EQ(areas, 2);
        EXPECT_TRUE(Tagged(*slope, "FallFloor").empty());

        // The ramp's +z runs down the fixed descent.
        Transform* ramp = slope->GetTransform().Find("Ramp");
        ASSERT_NE(ramp, nullptr);
        const Vec3 down = ramp->Forward();
        EXPECT_NEAR(down.y, -0.40808207f, 1e-4f);
        EXPECT_NEAR(down.z, 0.9129453f, 1e-4f);
        const Vec3 rampEnd = ramp->TransformPoint({0, 0, 36});
        Transform* end = slope->GetTransform().Find("SlopeArea_End");
        auto* endBox = end->GetGameObject().GetComponent<BoxCollider>();
        EXPECT_GE(end->TransformPoint(endBox->GetCenter()).z - endBox->GetSize().z / 2, rampEnd.z + 1 - 1e-3f);

        std::vector<Vec3> holes;
        for (GameObject* t : Tagged(*slope, "FollHoll")) {
            EXPECT_EQ(t->GetComponent<BoxCollider>(), nullptr) << t->GetPath();
            auto* cap = t->GetComponent<CapsuleCollider>();
            ASSERT_NE(cap, nullptr) << t->GetPath();
            EXPECT_TRUE(cap->IsTrigger());
            // World radius 0.19 whatever the hole's scale.
            EXPECT_NEAR(cap->GetRadius() * t->GetTransform().GetLossyScale().x, 0.19f, 1e-4f);
            holes.push_back(t->GetTransform().TransformPoint(cap->GetCenter()));
            GameObject* holder = t->GetParent()->GetParent();
            const auto& first = holder->Children().front();
            EXPECT_EQ(first->GetName(), "RowDeck");
            BoxCollider* firstSolid = nullptr;
            for (BoxCollider* b : holder->GetComponentsInChildren<BoxCollider>(true))
                if (!b->IsTrigger()) { firstSolid = b; break; }
            EXPECT_EQ(firstSolid, first->GetComponent<BoxCollider>());
        }
        EXPECT_FALSE(holes.empty());
        // Neighbouring triggers are a lane apart: 0.19 + 0.3 (her body) < 0.5 keeps her in one at a time.
        for (std::size_t i = 0; i < holes.size(); ++i)
            for (std::size_t j = i + 1; j < holes.size(); ++j)
                EXPECT_GE(Distance(holes[i], holes[j]), 1.0f - 1e-3f);
        const auto panes = Tagged(*slope, "WallGreat");
        EXPECT_EQ(panes.size(), 6u);
        for (GameObject* p : panes) {
            EXPECT_TRUE(p->GetComponent<BoxCollider>()->IsTrigger());
            ASSERT_NE(p->GetComponent<Renderer>(), nullptr);
            EXPECT_NE(p->GetComponent<Renderer>()->GetSharedMaterial(), nullptr);
            ASSERT_NE(p->GetParent()->GetParent(), nullptr);   // pane / wall / holder
        }
        GameObject::Destroy(slope);
        Frame();
    }
}

// The partition wall's front check is narrower than its side volume, so a
// front hit is always followed by the side whose exit clears the front flag;
// the goal's far trigger has "Goal2" beside it; the pin has its contract.
TEST_F(ActorTest, WallGoalAndPinTemplatesKeepTheirContracts) {
    GameObject* wall = Spawn("Prefab/Stage/Prefab_Wall_001", {});
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetTag(), "Wall");
    auto* side = wall->GetComponent<BoxCollider>();
    auto* front = wall->GetTransform().Find("Wall_FrontCheck")->GetGameObject().GetComponent<BoxCollider>();
    EXPECT_TRUE(side->IsTrigger() && front->IsTrigger());
    EXPECT_LT(front->GetSize().x, side->GetSize().x);
    EXPECT_EQ(wall->GetTransform().Find("Wall_FrontCheck")->GetGameObject().GetTag(), "Wall_FrontCheck");

    GameObject* check = Spawn("Prefab/Stage/Prefab_EneCheck_001", {});
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetTag(), "WallE");
    EXPECT_TRUE(check->GetComponent<BoxCollider>()->IsTrigger());

    GameObject* goal = Spawn("Prefab/Goal/Goal_002", {});
    ASSERT_NE(goal, nullptr);
    const auto goals = Tagged(*goal, "Goal");
    EXPECT_EQ(goals.size(), 2u);
    for (GameObject* g : goals) EXPECT_EQ(g->GetParent(), goal);
    EXPECT_NE(goal->GetTransform().Find("Goal2"), nullptr);
    EXPECT_NE(goal->GetTransform().Find("SetRoot"), nullptr);
    EXPECT_EQ(Tagged(*goal, "Stage").size(), 1u);
    EXPECT_TRUE(Tagged(*goal, "FallFloor").empty());

    GameObject* pin = Spawn("Prefab/Goal/Kegel_001", {});
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetTag(), "Pin");
    EXPECT_NE(pin->GetComponent<Rigidbody>(), nullptr);
    auto* cap = pin->GetComponent<CapsuleCollider>();
    ASSERT_NE(cap, nullptr);
    // The lane grips the pins, so a struck pin tips over rather than sliding
    // away upright; the runner has no friction, so the grip never holds her.
    EXPECT_EQ(cap->GetFriction(), 0.6f);
    EXPECT_EQ(goal->GetTransform().Find("Floor1")->GetGameObject().GetComponent<BoxCollider>()->GetFriction(), 0.8f);
    Renderer* r = pin->GetComponentInChildren<Renderer>(true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetSharedMaterial()->GetFloat("_CheckPin", -1), 0.0f);
}
