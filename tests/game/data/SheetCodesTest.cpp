// The cell codes: whole-cell matches for food, mobs and stage cells; colour
// word plus size letter for goal pins.
#include <gtest/gtest.h>

#include "game/data/SheetCodes.h"

using namespace game;

namespace {

TEST(SheetCodes, WholeCellCodes) {
    struct Case {
        const char* cell;
        std::optional<SetId> stage;
        std::optional<FoodSetId> food;
        std::optional<EnemySetId> enemy;
    };
    const std::vector<Case> cases = {
        {"W", SetId::Set_Partition, {}, {}},
        {"WU", SetId::Set_PartitionMove, {}, {}},
        {"WD", SetId::Set_PartitionMoveDown, {}, {}},
        {"F", SetId::Set_Fire, {}, {}},
        {"IH", SetId::Set_Panel_Ladder, {}, {}},
        {"IF", SetId::Set_Panel_FireExt, {}, {}},
        {"IP", SetId::Set_Panel_Pickaxe, {}, {}},
        {"H", SetId::Set_Ladder, {}, {}},
        {"R", SetId::Set_Mob, {}, {}},
        {"FF", SetId::Set_Firefighter, {}, {}},
        {"食", {}, FoodSetId::Set_Food, {}},
        {"壁", {}, FoodSetId::Set_Wall, {}},
        {"激太", {}, {}, EnemySetId::Set_HighHigh},
        {"太", {}, {}, EnemySetId::Set_High},
        {"普通", {}, {}, EnemySetId::Set_Normal},
        {"やせ", {}, {}, EnemySetId::Set_Low},
        {"激やせ", {}, {}, EnemySetId::Set_LowLow},
        {"超やせ", {}, {}, EnemySetId::Set_LowLowLow},
        // Nothing: wrong case, blanks on either side, part of a code, full-width letters, empty.
        {"w", {}, {}, {}},
        {"wd", {}, {}, {}},
        {" W", {}, {}, {}},
        {"WD ", {}, {}, {}},
        {"食 ", {}, {}, {}},
        {" 壁", {}, {}, {}},
        {"やせ ", {}, {}, {}},
        {"激", {}, {}, {}},
        {"Ｗ", {}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeStageCode(c.cell), c.stage) << '"' << c.cell << '"';
        EXPECT_EQ(DecodeFoodCode(c.cell), c.food) << '"' << c.cell << '"';
        EXPECT_EQ(DecodeEnemyCode(c.cell), c.enemy) << '"' << c.cell << '"';
    }
}

TEST(SheetCodes, GoalColourAndScale) {
    struct Case {
        const char* cell;
        std::optional<PinColorId> colour;
        float scale;
    };
    const std::vector<Case> cases = {
        {"青白M", PinColorId::Col_WhiteBlue, 1.0f},   // not read as blue
        {"青L", PinColorId::Col_Blue, 1.0f},
        {"赤S", PinColorId::Col_Red, 2.0f},           // the letter does not change the scale
        {"赤L", PinColorId::Col_Red, 2.0f},
        {"橙M", PinColorId::Col_Orange, 1.5f},
        {"黄S", PinColorId::Col_Yellow, 1.5f},
        {"緑L", PinColorId::Col_Green, 1.0f},
        {"紫S", PinColorId::Col_Parple, 1.0f},
        {"M", PinColorId::Col_Parple, 1.0f},          // no colour word: purple
        {"白M", PinColorId::Col_Parple, 1.0f},
        {"青赤S", PinColorId::Col_Red, 2.0f},         // red is tested first
        {" 緑 S ", PinColorId::Col_Green, 1.0f},      // searched, so blanks do not matter
        {"紫", std::nullopt, 0},                      // no size letter: no pin
        {"赤s", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeGoalCode(c.cell), c.colour) << c.cell;
        if (c.colour) {
            EXPECT_EQ(PinScaleOf(*c.colour), c.scale) << c.cell;
        }
    }
}

} // namespace
