// The stage as the builder lays it out from the shipped tables and templates:
// pins, walls, mob fit points, and the course design's checks over the
// generated content (tables and the built course).
#include "StageWorld.h"

#include <cmath>
#include <set>

#include "engine/physics/BoxCollider.h"
#include "game/actors/GameEnemyCtrl.h"
#include "game/data/GD_EnemySetList.h"
#include "game/data/GD_FoodSetList.h"

using namespace game;

using namespace stagetest;
using game::MainGameTestObjOpe;

namespace {

// Looks at direct children and keeps their order. With a start position of 0, rfind can match
// nowhere but at the beginning, so this is a starts-with test.
std::vector<eng::GameObject*> ChildrenNamedLike(eng::GameObject& parent, const std::string& prefix) {
    std::vector<eng::GameObject*> out;
    for (const auto& c : parent.Children())
        if (c->GetName().rfind(prefix, 0) == 0) out.push_back(c.get());
    return out;
}

} // namespace

// The expected x values follow from a grid of 0.5 per column centred on column 4, with pins of
// scale 1 drawn 0.2 towards the middle. Column 0 gives (0 - 4) x 0.5 = -2.0, then -1.8; at scale
// 1.5 it stays at -2.0. Column 4 lies on the centre line and has no side to move from. In z, a
// small pin gets 0.2 for each distinct row past the twelfth, so row 14 gives (14 - 12) x 0.2 =
// 0.4, while the large one in that row gets 0.
TEST(PinPlacement, SmallPinsMoveInwardAndBackRowsArePushedLargePinsKeepTheGrid) {
    struct Case {
        const char* what;
        int column;
        int distinctRow;
        float scale;
        float x, dz;
    } cases[] = {
        {"scale 1, column 0", 0, 1, 1.0f, -1.8f, 0},
        {"scale 1, column 8", 8, 1, 1.0f, 1.8f, 0},
        {"scale 1, column 4 (centre)", 4, 1, 1.0f, 0.0f, 0},
        {"scale 1.5 keeps its column", 0, 1, 1.5f, -2.0f, 0},
        {"scale 2 keeps its column", 8, 1, 2.0f, 2.0f, 0},
        {"12th distinct row: not pushed", 2, 12, 1.0f, -0.8f, 0},
        {"13th distinct row: 0.2 further", 2, 13, 1.0f, -0.8f, 0.2f},
        {"14th distinct row: 0.4 further", 6, 14, 1.0f, 0.8f, 0.4f},
        {"a large pin in the 14th row is not pushed", 6, 14, 1.5f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        const eng::Vec3 p = MainGameTestObjOpe::PinPlacement(c.column, 300.0f, c.distinctRow, c.scale, 0.5f);
        EXPECT_NEAR(p.x, c.x, 1e-5f) << c.what;
        // The looser tolerance allows for rounding near 300, where neighbouring floats lie about
        // 0.00003 apart; the difference from 300 can't be more exact than that.
        EXPECT_NEAR(p.z - 300.0f, c.dz, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(p.y, 0.5f) << c.what;
    }
}

// The bounds are inclusive at both ends. Set_Dummy and Set_None stand for codes with no range of
// their own: they get 30 to 30, which leaves 30 as the one possible fit.
TEST(EnemyFitRange, BodyTypesMapToTheirRangesAndUnknownCodesToThirty) {
    struct Case {
        EnemySetId type;
        int min, max;
    } cases[] = {
        {EnemySetId::Set_HighHigh, 50, 99}, {EnemySetId::Set_High, 40, 49},     {EnemySetId::Set_Normal, 30, 39},
        {EnemySetId::Set_Low, 20, 29},      {EnemySetId::Set_LowLow, 10, 19},   {EnemySetId::Set_LowLowLow, 5, 9},
        {EnemySetId::Set_Dummy, 30, 30},    {EnemySetId::Set_None, 30, 30},
    };
    for (const Case& c : cases) {
        const auto r = MainGameTestObjOpe::EnemyFitRange(int(c.type));
        EXPECT_EQ(r.min, c.min) << int(c.type);
        EXPECT_EQ(r.max, c.max) << int(c.type);
    }
}

TEST_F(StageWorld, ExactlyOneHundredPinsStandApartInsideTheLane) {
    LoadStage();
    eng::GameObject* goal = Builder()->GetGoal();
    ASSERT_TRUE(goal);
    eng::Transform* setRoot = goal->GetTransform().Find("SetRoot");
    eng::Transform* stage = goal->GetTransform().Find("Stage");
    ASSERT_TRUE(setRoot && stage);
    const auto pins = ChildrenNamedLike(setRoot->GetGameObject(), "Pin_");
    ASSERT_EQ(pins.size(), 100u);
    EXPECT_EQ(Builder()->GetBreakPinNum(), 0);

    // "Stage" is a unit box trigger scaled to the pin area.
    const eng::Vec3 c = stage->GetPosition(), s = stage->GetLossyScale();
    struct Pin {
        eng::Vec3 p;
        float radius;
    };
    std::vector<Pin> placed;
    for (eng::GameObject* pin : pins) {
        const eng::Vec3 p = pin->GetTransform().GetPosition();
        // The pin's capsule has radius 0.5 in its own units; the builder scales it by 0.25 x size.
        const float radius = 0.5f * pin->GetTransform().GetLossyScale().x;
        // The pin's whole circle must fit, not just its centre: the distance from the lane's
        // middle plus the radius may not pass half the width. The extra 0.001 forgives rounding
        // for a pin that touches the edge.
        EXPECT_LE(std::fabs(p.x - c.x) + radius, s.x * 0.5f + 1e-3f) << pin->GetName() << " sticks out sideways";
        EXPECT_GE(p.z - radius, c.z - s.z * 0.5f) << pin->GetName() << " stands before the lane's pin area";
        EXPECT_LE(p.z + radius, c.z + s.z * 0.5f) << pin->GetName() << " stands beyond the pin area";
        placed.push_back({p, radius});
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            // Distance is taken in the ground plane, leaving height out. Two pins of radius 0.125
            // (0.5 x 0.25 at size 1) need more than 0.25 between their centres; touching exactly
            // already fails. Starting j at i + 1 compares a pair once, 4950 pairs for 100 pins.
            const float dx = placed[i].p.x - placed[j].p.x, dz = placed[i].p.z - placed[j].p.z;
            EXPECT_GT(std::sqrt(dx * dx + dz * dz), placed[i].radius + placed[j].radius)
                << pins[i]->GetName() << " overlaps " << pins[j]->GetName();
        }
}

TEST_F(StageWorld, WallsOfEachPatternStandAtTheDesignedPlaceAndLength) {
    LoadStage();
    const auto& list = GD_FoodSetList::m_FoodAndWallDatas;
    ASSERT_TRUE(list && list->size() >= 6u);
    // Pattern, lane x, root z, z scale (the course design's table for patterns placed at z 55).
    struct Case {
        int pattern;
        float x, z, zScale;
    } cases[] = {{0, 0, 69, 14}, {1, -1, 67, 18}, {2, 1, 67, 18}, {3, 0, 63, 10}, {4, -1, 66, 12}, {5, 1, 65, 14}};
    MainGameTestObjOpe* b = Builder();
    eng::GameObject* floor = b->GetNextStage(0);
    for (const Case& c : cases) {
        // The stage is already built, so the list holds earlier pieces; remembering its size lets
        // the loop below look at what this one call appended. This needs the builder to add at the
        // end and remove nothing meanwhile.
        const std::size_t before = b->GetSetObjList().size();
        b->SetNowStageNo(0);
        b->PlaceFoodPattern(*(*list)[std::size_t(c.pattern)], 55, 0);
        std::vector<eng::GameObject*> walls;
        for (std::size_t i = before; i < b->GetSetObjList().size(); ++i)
            if (eng::GameObject* g = b->GetSetObjList()[i].Get(); g && g->GetName().rfind("Wall", 0) == 0) walls.push_back(g);
        // Asserted rather than expected, since the checks below read walls[0].
        ASSERT_EQ(walls.size(), 1u) << "pattern " << c.pattern << ": every wall cell makes one wall";
        const eng::Vec3 local = walls[0]->GetTransform().GetLocalPosition();
        EXPECT_EQ(walls[0]->GetTransform().GetParent(), &floor->GetTransform());
        EXPECT_NEAR(local.x, c.x, 1e-4f) << "pattern " << c.pattern;
        EXPECT_NEAR(local.z, c.z, 1e-4f) << "pattern " << c.pattern;
        EXPECT_NEAR(walls[0]->GetTransform().GetLocalScale().z, c.zScale, 1e-4f) << "pattern " << c.pattern;
    }
}

TEST_F(StageWorld, MobFitPointsFillTheirInclusiveRanges) {
    LoadStage();
    const auto& mobs = GD_EnemySetList::GetDataLists();
    ASSERT_GE(mobs.size(), 15u);
    MainGameTestObjOpe* b = Builder();
    b->SetNowStageNo(1);
    std::map<int, std::pair<int, int>> seen;   // body type -> lowest, highest fit drawn
    // Repeating the whole table gathers enough draws for both ends of the ranges to turn up. With
    // ten equally likely values, 100 draws miss a given one about once in 38,000 tries.
    for (int round = 0; round < 12; ++round)
        for (const auto& pattern : mobs) {
            const std::size_t before = b->GetEnemyList().size();
            b->PlaceEnemyPattern(*pattern, 0);
            // One mob per cell, appended in cell order: this is what lets before + i below pair a
            // mob with the cell it came from.
            ASSERT_EQ(b->GetEnemyList().size() - before, pattern->m_SetEnemyDateList.size());
            for (std::size_t i = 0; i < pattern->m_SetEnemyDateList.size(); ++i) {
                const int type = int(pattern->m_SetEnemyDateList[i].m_ObjNo);
                const game::GameEnemyCtrl* e = b->GetEnemyList()[before + i].Get();
                ASSERT_TRUE(e);
                EXPECT_EQ(e->GetStageNo(), 1);
                const auto range = MainGameTestObjOpe::EnemyFitRange(type);
                EXPECT_GE(e->m_FitPoint, range.min) << "type " << type;
                EXPECT_LE(e->m_FitPoint, range.max) << "type " << type;
                // The first draw of a type sets both ends and later ones widen them: 14 and then
                // 11 turn {14, 14} into {11, 14}.
                auto [it, fresh] = seen.try_emplace(type, e->m_FitPoint, e->m_FitPoint);
                if (!fresh) {
                    it->second.first = std::min(it->second.first, e->m_FitPoint);
                    it->second.second = std::max(it->second.second, e->m_FitPoint);
                }
            }
        }
    // The thin types have few values and many mobs: both ends must turn up,
    // which an exclusive upper bound would never give.
    for (EnemySetId t : {EnemySetId::Set_LowLow, EnemySetId::Set_LowLowLow, EnemySetId::Set_Low}) {
        ASSERT_TRUE(seen.count(int(t)));
        const auto range = MainGameTestObjOpe::EnemyFitRange(int(t));
        EXPECT_EQ(seen[int(t)].first, range.min) << "type " << int(t);
        EXPECT_EQ(seen[int(t)].second, range.max) << "type " << int(t);
    }
}

TEST_F(StageWorld, ShippedFoodAndMobWorkbooksKeepTheCourseRules) {
    LoadStage();
    // Food: wall sheets have ZSize 20 and their wall cells in one lane on consecutive rows.
    ASSERT_TRUE(GD_FoodSetList::m_FoodOnlyDatas && GD_FoodSetList::m_FoodAndWallDatas);
    EXPECT_GE(GD_FoodSetList::m_FoodOnlyDatas->size(), 1u);
    for (const auto& p : *GD_FoodSetList::m_FoodOnlyDatas)
        for (const auto& cell : p->m_SetFoodDateList)
            EXPECT_NE(cell.m_ObjNo, FoodSetId::Set_Wall) << "a wall in a food-only sheet";
    int index = 0;
    for (const auto& p : *GD_FoodSetList::m_FoodAndWallDatas) {
        std::set<int> lanes, rows;
        for (const auto& cell : p->m_SetFoodDateList)
            if (cell.m_ObjNo == FoodSetId::Set_Wall) {
                lanes.insert(int(cell.m_MassNo.x));
                rows.insert(int(cell.m_MassNo.y));
            }
        if (rows.empty()) continue;   // a food sheet filed after the first wall sheet
        EXPECT_EQ(p->m_StageZSize, 20) << "wall sheet " << index;
        EXPECT_EQ(lanes.size(), 1u) << "wall sheet " << index << ": walls in more than one lane";
        // Distinct rows without a gap span exactly their own number: rows 3 to 6 give 6 - 3 + 1 =
        // 4 for four entries, while rows 3, 4 and 6 span 4 with three entries and fail.
        EXPECT_EQ(*rows.rbegin() - *rows.begin() + 1, int(rows.size())) << "wall sheet " << index << ": a gap";
        ++index;
    }

    // Mobs: three groups of five; row 9 free in group 0, rows 8-9 in group 2;
    // same-lane mobs 3 rows apart; every full row offers a cheap opponent.
    const auto& mobs = GD_EnemySetList::GetDataLists();
    ASSERT_GE(mobs.size(), 15u);
    for (int no = 0; no < 15; ++no) {
        // Patterns 0-4 form group 0, 5-9 group 1 and 10-14 group 2; patterns past the fifteenth
        // aren't looked at.
        const int group = no / 5;
        std::map<int, std::vector<int>> byLane;
        std::map<int, std::vector<int>> fitsByRow;
        for (const auto& cell : mobs[std::size_t(no)]->m_SetEnemyDateList) {
            const int lane = int(cell.m_MassNo.x), row = int(cell.m_MassNo.y);
            // Group 0 keeps row 9 free, group 2 rows 8 and 9.
            const int lastRow = group == 0 ? 8 : group == 2 ? 7 : 9;
            EXPECT_LE(row, lastRow) << "pattern " << no;
            byLane[lane].push_back(row);
            // The top of the range is stored, so an upper bound that holds here holds for whatever
            // fit the mob later draws.
            fitsByRow[row].push_back(MainGameTestObjOpe::EnemyFitRange(int(cell.m_ObjNo)).max);
        }
        for (auto& [lane, rows] : byLane) {
            // Neighbours can be compared once the rows are sorted, since the sheet may list its
            // cells in another order. Rows 1, 4, 7 pass; 1, 3 fail, and two mobs in one cell fail
            // with a difference of 0.
            std::sort(rows.begin(), rows.end());
            for (std::size_t i = 1; i < rows.size(); ++i)
                EXPECT_GE(rows[i] - rows[i - 1], 3) << "pattern " << no << " lane " << lane;
        }
        // Every full row offers an opponent she can beat: a thin one on the
        // first floor, a 太 (40-49) in the second floor's heavy last group.
        for (const auto& [row, fits] : fitsByRow) {
            if (fits.size() != 5) continue;
            // The lowest top decides. 19 admits Set_LowLow (10-19) and Set_LowLowLow (5-9) but not
            // Set_Low, whose top is 29; 49 admits Set_High (40-49), while a row of nothing but
            // Set_HighHigh fails with 99.
            EXPECT_LE(*std::min_element(fits.begin(), fits.end()), group == 2 ? 49 : 19)
                << "pattern " << no << " row " << row << ": no cheap opponent in a full row";
        }
    }
}

TEST_F(StageWorld, FloorOnePiecesStayClearOfTheLandingsAndTheDropMove) {
    LoadStage();
    // A roll off the slope lands at z 212.15 (course design); the latest hole
    // drop lands at 160.9 and moves mobs up to 40 ahead of her.
    constexpr float RollOffLanding = 212.15f, LatestDrop = 160.9f;
    eng::GameObject* floor1 = Builder()->GetNextStage(1);
    ASSERT_TRUE(floor1);
    float firstCheck = 1e9f;
    for (const auto& c : floor1->Children()) {
        // World z, not the local one: the landing figures are world positions, and floor 1's root
        // is itself at z 230. Mobs and triggers must lie past 160.9 + 40 = 200.9, and the first
        // trigger at 214.15 or later.
        const float z = c->GetTransform().GetPosition().z;
        if (c->GetName() == "Check") {
            firstCheck = std::min(firstCheck, z);
            EXPECT_GT(z, LatestDrop + 40) << "a floor-1 mob trigger inside the drop's move window";
        } else if (c->GetName().rfind("Enemy_", 0) == 0) {
            EXPECT_GT(z, LatestDrop + 40) << "a floor-1 mob inside the drop's move window";
        }
    }
    EXPECT_GE(firstCheck - RollOffLanding, 2.0f) << "a roll-off lands on the first floor-1 mob group";
}

TEST_F(StageWorld, TheFloorsFollowTheCourseDesign) {
    LoadStage();
    MainGameTestObjOpe* b = Builder();
    struct Case {
        int floor;
        eng::Vec3 at;
        bool active, farSection;
    } cases[] = {{0, {0, 0, 0}, true, true}, {1, {0, -45, 230}, false, false}};
    for (const Case& c : cases) {
        eng::GameObject* f = b->GetNextStage(c.floor);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->GetName(), "Floor_" + std::to_string(c.floor));
        EXPECT_EQ(f->GetTransform().GetPosition(), c.at) << f->GetName();
        EXPECT_EQ(f->ActiveSelf(), c.active) << f->GetName();
        eng::Transform* deck = f->GetTransform().Find("MainDeck");
        ASSERT_TRUE(deck);
        EXPECT_EQ(deck->GetGameObject().GetTag(), "FallFloor");
        // Its top is the walking surface: local y 0, z -100..60.
        const eng::Vec3 p = deck->GetLocalPosition(), s = deck->GetLocalScale();
        // Half the scale on either side of the centre gives the box's faces: a deck 160 long
        // centred at z -20 runs from -20 - 80 = -100 to -20 + 80 = 60. A change of length needs
        // the centre moved too, or one end leaves its place.
        EXPECT_NEAR(p.y + s.y * 0.5f, 0, 1e-5f);
        EXPECT_NEAR(p.z - s.z * 0.5f, -100, 1e-4f);
        EXPECT_NEAR(p.z + s.z * 0.5f, 60, 1e-4f);
        eng::Transform* far = f->GetTransform().Find("Floor2");
        ASSERT_TRUE(far);
        EXPECT_EQ(far->GetGameObject().ActiveSelf(), c.farSection) << f->GetName();
        eng::Transform* farDeck = far->Find("FarDeck");
        ASSERT_TRUE(farDeck);
        EXPECT_EQ(farDeck->GetGameObject().GetTag(), "Untagged") << "nothing near the slope may end a roll";
        eng::Transform* check = far->Find("WallStageCheck");
        ASSERT_TRUE(check);
        EXPECT_EQ(check->GetGameObject().GetTag(), "WallStageCheck");
        auto* box = check->GetGameObject().GetComponent<eng::BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->IsTrigger());
        EXPECT_NEAR(box->GetCenter().z, 120, 1e-4f);
    }
    // The goal sits on floor 1 at local z 60.
    EXPECT_EQ(b->GetGoal()->GetTransform().GetParent(), &b->GetNextStage(1)->GetTransform());
    // Local z 60 is also where the main deck ends, so the goal's root stands at the deck's far
    // edge; with the floor's root at 230 that is world z 290.
    EXPECT_EQ(b->GetGoal()->GetTransform().GetLocalPosition(), (eng::Vec3{0, 0, 60}));
}
