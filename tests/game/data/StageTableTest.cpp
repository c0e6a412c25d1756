// The stage table: floors found from the first row without a comment, the top
// floor listed first, "WD" filed with the floor above, item counts from the
// first three rows.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/fixtures/sheets/SheetFixture.h"
#include "tests/game/data/TableReset.h"

namespace {

using fixture::Blank;
using fixture::N;
using fixture::Value;

// Builds small stage sheets, imports them into GD_Stage and checks the StageData that comes back.
// StageSheet lays out Row values as a sheet, and LoadOne resets the table, imports one such sheet
// and hands back its stage. The tests then compare the floor number, item counts and placed cells.
// An ordinary cell in row r lands on floor m_FloorNum - r, so sheet rows run down the building
// while floor numbers run up.
class StageTable : public TableTest {};

struct Row {
    int items;
    std::vector<std::pair<int, std::string>> cells;   // column 1..15 -> text
    std::string comment;
};

// Header and lines share one layout: index 0 is ItemNum, 1 to 15 are C01 to C15, 16 is Cmt_3. A
// cell number in a Row is used directly as that index, so it must stay within 1 to 15; 0 would
// overwrite the count and 16 the comment.
fixture::SheetRows StageSheet(const std::string& name, const std::vector<Row>& rows) {
    fixture::SheetRows s{name, {}};
    std::vector<Value> header{Value("ItemNum")};
    for (int i = 1; i <= 15; ++i) header.emplace_back((i < 10 ? "C0" : "C") + std::to_string(i));
    header.emplace_back("Cmt_3");
    s.rows.push_back(header);
    for (const auto& r : rows) {
        std::vector<Value> line(17, Blank);
        line[0] = N(r.items);
        for (const auto& [c, text] : r.cells) line[std::size_t(c)] = Value(text);
        // An empty comment leaves the cell Blank, which is how a test marks the row that ends the
        // floors.
        if (!r.comment.empty()) line[16] = Value(r.comment);
        s.rows.push_back(line);
    }
    return s;
}

// The reset makes index 0 this sheet's stage. The name "S" turns up again in the warning text
// expected below. A failed import does not stop the test here, so callers assert the pointer
// before reading it.
std::shared_ptr<const StageData> LoadOne(const std::vector<Row>& rows) {
    GD_Stage::ResetForTest();
    EXPECT_TRUE(GD_Stage::SetAssetJson(fixture::ImportOk({StageSheet("S", rows)}, "StageData")));
    return GD_Stage::GetDataList(0);
}

TEST_F(StageTable, FloorsTopFirstAndFloorZeroAboveTheFirstRowWithoutComment) {
    auto s = LoadOne({
        {4, {{1, "W"}, {15, "FF"}}, "3F"},
        {5, {{2, "R"}}, "2F"},
        {6, {{14, "H"}, {3, "IH"}}, "1F"},
        {7, {{1, "W"}}, ""},           // below floor 0: placed nothing
        {8, {{1, "F"}}, "extra"},      // after it: nothing either
    });
    ASSERT_TRUE(s);
    // Row 3 is the first without a comment, so rows 0 to 2 are floors and the highest floor number
    // is 3 - 1 = 2.
    EXPECT_EQ(s->m_FloorNum, 2);
    EXPECT_EQ(s->m_StageNo, -1);
    EXPECT_EQ(s->m_Panel_LadderNum, 4);   // the item counts come from rows that are floors
    EXPECT_EQ(s->m_Panel_FireExtinNum, 5);
    EXPECT_EQ(s->m_Panel_PickazeNum, 6);
    // Floor 0 first, columns ascending within a floor: not the sheet's order.
    const std::vector<SetObjData> expected = {
        {0, 2, SetId::Set_Panel_Ladder}, {0, 13, SetId::Set_Ladder}, {1, 1, SetId::Set_Mob},
        {2, 0, SetId::Set_Partition},    {2, 14, SetId::Set_Firefighter},
    };
    // Columns become zero-based: "IH" in C03 of row 2 gives floor 2 - 2 = 0, column 2.
    EXPECT_EQ(s->m_SetObjDateList, expected);
}

// The search passes over an empty comment in row 0: in the first case it ends at row 2, giving 2 -
// 1 = 1, and row 0 still places its cell. When no later row lacks a comment, the floor number is
// -1 and nothing is placed.
TEST_F(StageTable, FloorSearchCases) {
    struct Case {
        const char* sheet;
        std::vector<Row> rows;
        int floorNum;
        std::size_t cells;
    };
    const std::vector<Case> cases = {
        {"empty comment in row 0 only: the search goes on", {{0, {{1, "W"}}, ""}, {0, {{1, "W"}}, "1F"}, {0, {}, ""}}, 1, 2},
        {"every row commented: no floor, no cells", {{0, {{1, "W"}}, "2F"}, {0, {{2, "W"}}, "1F"}}, -1, 0},
        {"single row without comment", {{3, {{1, "W"}}, ""}}, -1, 0},
        {"comment ends at row 1: one floor", {{0, {{5, "R"}}, "1F"}, {0, {}, ""}}, 0, 1},
    };
    for (const auto& c : cases) {
        auto s = LoadOne(c.rows);
        ASSERT_TRUE(s) << c.sheet;
        EXPECT_EQ(s->m_FloorNum, c.floorNum) << c.sheet;
        EXPECT_EQ(s->m_SetObjDateList.size(), c.cells) << c.sheet;
    }
}

TEST_F(StageTable, MoveDownPartitionBelongsToTheFloorAbove) {
    auto s = LoadOne({{0, {{3, "WD"}}, "2F"}, {0, {{8, "WD"}, {9, "WU"}}, "1F"}, {0, {}, ""}});
    ASSERT_TRUE(s);
    // The list follows the floor a code is written on, not the one it is filed under, so the "WD"
    // from floor 0 precedes "WU" although its own floor reads 1.
    const std::vector<SetObjData> expected = {
        {1, 7, SetId::Set_PartitionMove, true},    // "WD" on floor 0
        {0, 8, SetId::Set_PartitionMove, false},
        {2, 2, SetId::Set_PartitionMove, true},    // on the top floor: floor 2, above the building
    };
    EXPECT_EQ(s->m_SetObjDateList, expected);
}

TEST_F(StageTable, OnlyExactCodesPlaceAnything) {
    // Case, spaces and full-width letters all count as differences; of the eight cells only "H" in
    // C08 matches.
    auto s = LoadOne({{0, {{1, "w"}, {2, " W"}, {3, "W "}, {4, "wd"}, {5, "Wd"}, {6, "ＷＵ"}, {7, "X"}, {8, "H"}}, "1F"},
                      {0, {}, ""}});
    ASSERT_TRUE(s);
    ASSERT_EQ(s->m_SetObjDateList.size(), 1u);
    EXPECT_EQ(s->m_SetObjDateList[0], SetObjData(0, 7, SetId::Set_Ladder));
}

TEST_F(StageTable, SheetsBecomeStagesInWorkbookOrder) {
    ASSERT_TRUE(GD_Stage::SetAssetJson(fixture::ImportOk(
        {StageSheet("A", {{1, {}, "1F"}, {0, {}, ""}}), StageSheet("B", {{2, {}, "2F"}, {0, {}, "1F"}, {0, {}, ""}})},
        "StageData")));
    ASSERT_EQ(GD_Stage::GetDataLists().size(), 2u);
    EXPECT_EQ(GD_Stage::GetDataList(0)->m_Panel_LadderNum, 1);
    EXPECT_EQ(GD_Stage::GetDataList(1)->m_FloorNum, 1);
}

TEST_F(StageTable, ANegativeItemCountIsNamedAndTakenAsNone) {
    // The capture has to exist before LoadOne, because the warning is logged during the import.
    eng::LogCapture log;
    auto s = LoadOne({{-1, {}, "2F"}, {3, {}, "1F"}, {2, {}, ""}});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->m_Panel_LadderNum, 0);
    EXPECT_EQ(s->m_Panel_FireExtinNum, 3);
    EXPECT_TRUE(log.Contains("_GameData/StageData, sheet 'S', row 0: ItemNum -1 is below 0; 0 is used")) << log.Text();
    EXPECT_EQ(log.Warnings(), 1) << log.Text();
}

} // namespace
