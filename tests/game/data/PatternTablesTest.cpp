// The food, mob and goal pattern tables over small workbooks: cells decoded,
// walked in row-then-lane order, food patterns filed by the first wall.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/fixtures/sheets/SheetFixture.h"
#include "tests/game/data/TableReset.h"

namespace {

using fixture::FiveLanes;
using fixture::LaneSheet;
using fixture::NineColumns;
using fixture::Rows;

class PatternTables : public TableTest {};

// "食" in every lane named by the characters of cells: '.' empty, 'f' food, 'w' wall.
std::vector<std::vector<std::string>> Food(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : rows) {
        std::vector<std::string> line;
        // Characters other than 'f' and 'w' become empty cells, so '.' is only a convention for
        // readability.
        for (char c : r) line.push_back(c == 'f' ? "食" : c == 'w' ? "壁" : "");
        out.push_back(line);
    }
    // The rows are filled up to the ten that the food table reads, so callers can name just the
    // first few.
    return Rows(10, out);
}

// Reduces a pattern to code and position, keeping the list order. Comparing the result with an
// expected list therefore checks the walking order as well as the contents.
std::vector<std::pair<FoodSetId, eng::Vec2>> Cells(const FoodPatternData& p) {
    std::vector<std::pair<FoodSetId, eng::Vec2>> out;
    for (const auto& c : p.m_SetFoodDateList) out.emplace_back(c.m_ObjNo, c.m_MassNo);
    return out;
}

// The first sheet with a wall divides the workbook: the sheets before it go to the food-only list,
// and that sheet and all later ones go to the other, whether or not they hold walls. For "f", "w",
// "f" this gives {0} and {1, 2}. An empty sheet before a wall counts as food-only.
TEST_F(PatternTables, FoodSheetsFiledByTheFirstWall) {
    struct Case {
        const char* workbook;
        std::vector<std::string> sheets;   // per sheet: 'f' food only, 'w' with a wall, '0' all empty
        std::vector<std::size_t> foodOnly, foodAndWall;
    };
    const std::vector<Case> cases = {
        {"A food, B wall, C food", {"f", "w", "f"}, {0}, {1, 2}},   // C follows a wall sheet
        {"walls first", {"w", "f"}, {}, {0, 1}},
        {"no wall", {"f", "0", "f"}, {0, 1, 2}, {}},
        {"wall at the end", {"f", "f", "w"}, {0, 1}, {2}},
    };
    for (const auto& c : cases) {
        // The tables are static, so the records of one case must be cleared before the next
        // workbook is loaded.
        ResetAll();
        std::vector<fixture::SheetRows> sheetList;
        for (std::size_t i = 0; i < c.sheets.size(); ++i) {
            const char k = c.sheets[i][0];
            // The wall sheet has food in lane 0 before the wall in lane 2, so a decision taken
            // from the first filled cell alone would file it wrongly.
            sheetList.push_back(LaneSheet("S" + std::to_string(i), 15, FiveLanes,
                                      Food({k == 'w' ? "f.w.." : k == 'f' ? "..f.." : "....."})));
        }
        ASSERT_TRUE(GD_FoodSetList::SetAssetJson(fixture::ImportOk(sheetList, "FoodSetListData"))) << c.workbook;
        const auto& all = GD_FoodSetList::GetDataLists();
        ASSERT_EQ(all.size(), c.sheets.size()) << c.workbook;
        ASSERT_EQ(GD_FoodSetList::m_FoodOnlyDatas->size(), c.foodOnly.size()) << c.workbook;
        ASSERT_EQ(GD_FoodSetList::m_FoodAndWallDatas->size(), c.foodAndWall.size()) << c.workbook;
        // The split lists hold the same records as m_Datas, in workbook order.
        for (std::size_t i = 0; i < c.foodOnly.size(); ++i)
            EXPECT_EQ(GD_FoodSetList::GetFoodOnlyDataList(int(i)), all[c.foodOnly[i]]) << c.workbook;
        for (std::size_t i = 0; i < c.foodAndWall.size(); ++i)
            EXPECT_EQ(GD_FoodSetList::GetFoodAndWallDataList(int(i)), all[c.foodAndWall[i]]) << c.workbook;
    }
}

TEST_F(PatternTables, FoodCellsWalkedRowByRowLaneByLane) {
    std::vector<std::vector<std::string>> rows = Food({"w...f", ".....", "f.f..", "", "", "", "", "", "", "....w"});
    // A cell must match a code exactly: a trailing blank, a Latin word or a doubled character
    // yields nothing. That leaves just {4, 1} from this row.
    rows[1] = {"", "食 ", "Food", "壁壁", "食"};   // only the last lane holds a code
    rows.push_back({"食", "食", "食", "食", "食"});   // an 11th row: never read
    auto sheet = LaneSheet("P", 20, FiveLanes, rows);
    sheet.rows[3][0] = fixture::N(99);   // a later row's ZSize is ignored
    ASSERT_TRUE(GD_FoodSetList::SetAssetJson(fixture::ImportOk({sheet}, "FoodSetListData")));
    auto p = GD_FoodSetList::GetDataList(0);
    ASSERT_TRUE(p);
    // The length comes from the sheet's first row, so 20 is kept and the 99 in the fourth row has
    // no effect.
    EXPECT_EQ(p->m_StageZSize, 20);
    EXPECT_EQ(p->m_PatternNo, -1);
    // Positions are zero-based with the lane first and the row second, so the wall in the last
    // lane of the tenth row is {4, 9}.
    const std::vector<std::pair<FoodSetId, eng::Vec2>> expected = {
        {FoodSetId::Set_Wall, {0, 0}}, {FoodSetId::Set_Food, {4, 0}}, {FoodSetId::Set_Food, {4, 1}},
        {FoodSetId::Set_Food, {0, 2}}, {FoodSetId::Set_Food, {2, 2}}, {FoodSetId::Set_Wall, {4, 9}},
    };
    EXPECT_EQ(Cells(*p), expected);
}

// A sheet that decodes to nothing still takes its place in the list, which keeps pattern indices
// in step with the sheet order. Having no wall, it is also filed as food-only.
TEST_F(PatternTables, EmptyOrUnrecognisedSheetStillMakesAPattern) {
    auto sheet = LaneSheet("Blank", 15, FiveLanes, Rows(10, {{"x", "食 ", " 壁"}}));
    ASSERT_TRUE(GD_FoodSetList::SetAssetJson(fixture::ImportOk({sheet}, "FoodSetListData")));
    ASSERT_EQ(GD_FoodSetList::GetDataLists().size(), 1u);
    EXPECT_TRUE(GD_FoodSetList::GetDataList(0)->m_SetFoodDateList.empty());
    EXPECT_EQ(GD_FoodSetList::GetFoodOnlyDataList(0), GD_FoodSetList::GetDataList(0));
}

TEST_F(PatternTables, MobCellsAndBodyTypes) {
    std::vector<std::vector<std::string>> rows = Rows(12);
    // The last cell differs from the valid code in row 9 only by its trailing blank, so its
    // absence from the expected list shows that cells are not trimmed.
    rows[0] = {"激太", "", "超やせ", "", "やせ "};   // trailing blank: nothing
    rows[4] = {"", "太", "", "普通", ""};
    rows[9] = {"激やせ", "", "", "", "やせ"};
    rows[10] = {"激太", "激太", "激太", "激太", "激太"};   // beyond row 9: ignored
    ASSERT_TRUE(GD_EnemySetList::SetAssetJson(
        fixture::ImportOk({LaneSheet("M0", 40, FiveLanes, rows), LaneSheet("M1", 24, FiveLanes, Rows(10))},
                          "EnemySetListData")));
    ASSERT_EQ(GD_EnemySetList::GetDataLists().size(), 2u);
    auto p = GD_EnemySetList::GetDataList(0);
    EXPECT_EQ(p->m_StageZSize, 40);
    std::vector<std::pair<EnemySetId, eng::Vec2>> got;
    for (const auto& c : p->m_SetEnemyDateList) got.emplace_back(c.m_ObjNo, c.m_MassNo);
    const std::vector<std::pair<EnemySetId, eng::Vec2>> expected = {
        {EnemySetId::Set_HighHigh, {0, 0}}, {EnemySetId::Set_LowLowLow, {2, 0}}, {EnemySetId::Set_High, {1, 4}},
        {EnemySetId::Set_Normal, {3, 4}},   {EnemySetId::Set_LowLow, {0, 9}},    {EnemySetId::Set_Low, {4, 9}},
    };
    EXPECT_EQ(got, expected);
    // The second sheet has no mobs but keeps its own record and its own length, separate from the
    // 40 of the first.
    EXPECT_EQ(GD_EnemySetList::GetDataList(1)->m_StageZSize, 24);
}

// Goal sheets are wider and longer than the other two: nine lanes and 25 rows, so the last
// readable cell is {8, 24}.
TEST_F(PatternTables, GoalPinsOnNineColumns) {
    std::vector<std::vector<std::string>> rows = Rows(26);
    rows[0] = {"赤S", "", "", "", "青白M", "", "", "", "紫"};
    rows[12] = {"", "黄L", "", "橙S", "", "緑M", "", "青L", ""};
    rows[24] = {"", "", "", "", "", "", "", "", "M"};
    rows[25] = {"赤L", "赤L", "赤L", "赤L", "赤L", "赤L", "赤L", "赤L", "赤L"};   // a 26th row: never read
    ASSERT_TRUE(GD_GoalSetList::SetAssetJson(fixture::ImportOk({LaneSheet("G", 25, NineColumns, rows)}, "GoalSetData")));
    auto p = GD_GoalSetList::GetDataList(0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_StageZSize, 25);
    // The number does not follow from the size letter alone: 赤S gives 2.0 but 橙S gives 1.5, and 黄L
    // gives 1.5 but 青L gives 1.0. The lone 紫 at {8, 0} makes no entry, while the lone M at {8, 24}
    // becomes Col_Parple with 1.0. Anyone changing the decoding must keep these pairs.
    const std::vector<SetGoalData> expected = {
        {PinColorId::Col_Red, 2.0f, {0, 0}},     {PinColorId::Col_WhiteBlue, 1.0f, {4, 0}},
        {PinColorId::Col_Yellow, 1.5f, {1, 12}}, {PinColorId::Col_Orange, 1.5f, {3, 12}},
        {PinColorId::Col_Green, 1.0f, {5, 12}},  {PinColorId::Col_Blue, 1.0f, {7, 12}},
        {PinColorId::Col_Parple, 1.0f, {8, 24}},
    };
    EXPECT_EQ(p->m_SetGoalDateList, expected);
}

TEST_F(PatternTables, PositionsBeyondTheTableGiveNothing) {
    ASSERT_TRUE(GD_FoodSetList::SetAssetJson(
        fixture::ImportOk({LaneSheet("F", 15, FiveLanes, Food({"f"}))}, "FoodSetListData")));
    // Capturing starts after the load, so the count of four below covers just the four failed
    // look-ups, one error for each.
    eng::LogCapture log;
    EXPECT_EQ(GD_FoodSetList::GetDataList(1), nullptr);
    EXPECT_EQ(GD_FoodSetList::GetDataList(-1), nullptr);
    // The single sheet has no wall, so this list is empty although the table itself is loaded. The
    // message names the list to tell this apart from a missing record.
    EXPECT_EQ(GD_FoodSetList::GetFoodAndWallDataList(0), nullptr);
    EXPECT_EQ(GD_GoalSetList::GetDataList(0), nullptr);   // not loaded
    EXPECT_EQ(log.Errors(), 4);
    EXPECT_TRUE(log.Contains("_GameData/FoodSetListData: no food-and-wall pattern 0 (0 patterns)")) << log.Text();
    EXPECT_TRUE(log.Contains("_GameData/GoalSetData: no record 0 (0 records)")) << log.Text();
}

TEST_F(PatternTables, AssetThatDoesNotFitChangesNothing) {
    // One valid record is loaded first, so the cases can prove that a rejected asset leaves the
    // old data in place instead of clearing it.
    ASSERT_TRUE(GD_EnemySetList::SetAssetJson(
        fixture::ImportOk({LaneSheet("M", 40, FiveLanes, Rows(10, {{"やせ"}}))}, "EnemySetListData")));
    struct Case {
        const char* fault;
        const char* json;
        const char* message;
    };
    // The last two sheets also have just one row, yet their column problem must still be reported;
    // the row count may not hide it. A number written as the text "40" is refused, not converted.
    const std::vector<Case> cases = {
        {"short sheet", R"({"sheets":[{"name":"M9","list":[{"ZSize":1,"Lane1":"","Lane2":"","Lane3":"","Lane4":"","Lane5":""}]}]})",
         "_GameData/EnemySetListData, sheet 0 'M9': 1 rows, the table reads 10"},
        {"not a sheet asset", R"({"rows":[]})", "_GameData/EnemySetListData: not a sheet asset"},
        {"wrong type", R"({"sheets":[{"name":"W","list":[{"ZSize":"40","Lane1":"","Lane2":"","Lane3":"","Lane4":"","Lane5":""}]}]})",
         "sheet 0 'W', row 0: column ZSize has the wrong type"},
        {"missing column", R"({"sheets":[{"name":"C","list":[{"ZSize":40,"Lane1":"","Lane2":"","Lane3":"","Lane4":""}]}]})",
         "sheet 0 'C', row 0: column Lane5 is missing"},
    };
    // There is no reset between the cases, because each must find the record from the first load
    // still there.
    for (const auto& c : cases) {
        eng::Json j;
        // The text has to parse, so that the refusal below comes from the table's own checks.
        ASSERT_TRUE(eng::ParseJson(c.json, j)) << c.fault;
        eng::LogCapture log;
        EXPECT_FALSE(GD_EnemySetList::SetAssetJson(j)) << c.fault;
        EXPECT_TRUE(log.Contains(c.message)) << c.fault << ": " << log.Text();
        EXPECT_TRUE(log.Contains("_GameData/EnemySetListData: asset does not fit its table; keeping 1 records"))
            << c.fault;
        EXPECT_EQ(GD_EnemySetList::GetDataLists().size(), 1u) << c.fault;
    }
}

TEST_F(PatternTables, ShortSheetMadeInCodeIsNotConverted) {
    GDM_GoalSetData asset;
    asset.sheets.push_back({"Long", std::vector<GDM_GoalSetData::Param>(25)});
    asset.sheets.push_back({"Short", std::vector<GDM_GoalSetData::Param>(3)});
    eng::LogCapture log;
    // This hands the rows straight to the conversion without going through JSON, so the row count
    // must be checked here as well. One short sheet rejects the whole asset: the complete 25-row
    // sheet before it is not converted either.
    GD_GoalSetList::AddMasterDatas(asset);
    EXPECT_TRUE(GD_GoalSetList::GetDataLists().empty());
    EXPECT_TRUE(log.Contains("_GameData/GoalSetData, sheet 'Short': 3 rows, the table reads 25; nothing converted"))
        << log.Text();
}

TEST_F(PatternTables, RecordsResetToTheirDefaults) {
    FoodPatternData p;
    p.m_PatternNo = 3;
    p.m_StageZSize = 15;
    std::vector<SetFoodData> cells = {{FoodSetId::Set_Wall, {1, 2}}};
    p.SetFoodDataList(cells);
    cells.clear();   // the record keeps its own copy
    EXPECT_EQ(p.m_SetFoodDateList.size(), 1u);
    p.Reset();
    EXPECT_EQ(p.m_PatternNo, -1);
    EXPECT_EQ(p.m_StageZSize, 0);
    EXPECT_TRUE(p.m_SetFoodDateList.empty());
    SetGoalData g{PinColorId::Col_Red, 2.0f, {3, 4}};
    g.Reset();
    // A reset goal goes back to a real colour, Col_Parple, so a cleared record shows by its size
    // of 0 and not by its colour. A reset mob, by contrast, has Set_None.
    EXPECT_EQ(g, SetGoalData(PinColorId::Col_Parple, 0.0f, {0, 0}));
    SetEnemyData e{EnemySetId::Set_Low, {1, 1}};
    e.Reset();
    EXPECT_EQ(e.m_ObjNo, EnemySetId::Set_None);
}

} // namespace
