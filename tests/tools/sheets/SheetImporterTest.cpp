// The importer: a workbook that fits becomes its asset; one that does not is
// refused with file, sheet and cell named.
#include <gtest/gtest.h>

#include "tests/fixtures/sheets/SheetFixture.h"
#include "tools/sheets/SheetDump.h"

namespace {

using fixture::Blank;
using fixture::N;
using fixture::SheetRows;
using fixture::Value;

// Takes the data rows only and puts the header in front, so the first row passed in becomes row 2
// of the worksheet, the number that error messages use.
SheetRows ExpSheet(std::vector<std::vector<Value>> rows, std::string name = "Exp") {
    rows.insert(rows.begin(), {Value("Id"), Value("Name"), Value("NeedExp")});
    return {std::move(name), std::move(rows)};
}

// Covers the conversions as well as the layout: the number 2 in a text column becomes "2", a blank
// text cell becomes an empty string, and a blank number cell becomes 0. Both sheets land in one
// asset, in workbook order.
TEST(SheetImporter, FittingWorkbookBecomesTheAsset) {
    eng::Json asset = fixture::ImportOk(
        {ExpSheet({{Value("E1"), Value("Rank 1"), N(100)}, {N(2), Value("ランク2"), Blank}}, "A"),
         ExpSheet({{Value("E3"), Blank, N(-5)}}, "B")},
        "ExperienceData");
    eng::Json expected;
    // The two raw strings join into one text. Parsing it first means values are compared, not
    // spacing.
    ASSERT_TRUE(eng::ParseJson(
        R"({"sheets":[{"name":"A","list":[{"Id":"E1","Name":"Rank 1","NeedExp":100},{"Id":"2","Name":"ランク2","NeedExp":0}]},)"
        R"({"name":"B","list":[{"Id":"E3","Name":"","NeedExp":-5}]}]})",
        expected));
    EXPECT_EQ(asset, expected) << asset.Dump();
}

TEST(SheetImporter, ColumnsAreFoundByHeaderName) {
    // Columns in another order, with an empty header cell and empty column between.
    SheetRows s{"Exp", {{Value("NeedExp"), Blank, Value("Name"), Value("Id")}, {N(7), Blank, Value("n"), Value("i")}}};
    eng::Json asset = fixture::ImportOk({s}, "ExperienceData");
    // The keys come out as Id, Name, NeedExp although the sheet has them the other way round, so
    // the order of columns does not reach the asset.
    EXPECT_EQ(asset["sheets"][0]["list"][0].Dump(), R"({"Id":"i","Name":"n","NeedExp":7})");
}

TEST(SheetImporter, RowTablesDropBlankRowsAtTheEndGridTablesKeepThem) {
    // Five data rows go in. The last two are blank and are dropped, which leaves three. Removing
    // the blank one in the middle as well would shift the position of the row after it.
    eng::Json exp = fixture::ImportOk(
        {ExpSheet({{Value("E1"), Blank, N(1)}, {Blank, Blank, Blank}, {Value("E3"), Blank, N(3)}, {Blank, Blank, Blank},
                   {Blank, Blank, Blank}})},
        "ExperienceData");
    EXPECT_EQ(exp["sheets"][0]["list"].Size(), 3u);   // the blank row inside stays
    eng::Json food = fixture::ImportOk(
        {fixture::LaneSheet("F", 15, fixture::FiveLanes, fixture::Rows(12, {{"食"}}))}, "FoodSetListData");
    EXPECT_EQ(food["sheets"][0]["list"].Size(), 12u);
}

// One broken workbook and the texts its refusal must contain. The texts may be found in different
// error lines, but each must lie whole within one.
struct ErrorCase {
    const char* fault;
    std::vector<SheetRows> sheets;
    const char* table;
    std::vector<std::string> expected;   // each must appear in one error line
};

TEST(SheetImporter, MisfitsAreRefusedWithFileSheetAndCell) {
    // A sheet that fits, which the cases below break in one place each. rows[0] is the header,
    // with ZSize in column A and the lanes in B to F, so rows[1][0] is cell A2.
    auto food = [](std::size_t rows) {
        return fixture::LaneSheet("F1", 15, fixture::FiveLanes, fixture::Rows(rows, {{"食"}}));
    };
    SheetRows wrongZSize = food(10);
    wrongZSize.rows[1][0] = Value("15m");
    SheetRows fractional = food(10);
    fractional.rows[1][0] = N(1.5);
    SheetRows noLane5 = food(10);
    // Takes the last cell off every row, header included, so the column is truly gone and no data
    // is left under a missing header.
    for (auto& r : noLane5.rows) r.pop_back();
    SheetRows typo = food(10);
    typo.rows[0][3] = Value("Lane 3");
    SheetRows twice = food(10);
    // The header ends at F, so the added cell is G1, while the first Lane2 stands at C1. The
    // message must name both.
    twice.rows[0].push_back(Value("Lane2"));
    SheetRows stray = food(10);
    // rows[4] is worksheet row 5 and ends at column F. The blank fills G5, which puts the note in
    // H5, the cell the message must name.
    stray.rows[4].push_back(Blank);
    stray.rows[4].push_back(Value("note"));
    SheetRows numberHeader = food(10);
    numberHeader.rows[0].push_back(N(3));
    // For a short sheet the cell named is the first one missing: the header and 9 data rows fill
    // rows 1 to 10, so A11. In the same way 24 goal rows give A26, and 3 rows on the second sheet
    // give A5.
    const std::vector<ErrorCase> cases = {
        {"short food sheet", {food(9)}, "FoodSetListData",
         {"Fixture.xlsx: sheet 'F1', cell A11: the worksheet ends at row 10; table FoodSetListData reads 10 data rows"}},
        {"short goal sheet",
         {fixture::LaneSheet("G", 25, fixture::NineColumns, fixture::Rows(24, {{"赤S"}}))}, "GoalSetData",
         {"sheet 'G', cell A26: the worksheet ends at row 25; table GoalSetData reads 25 data rows"}},
        {"stage sheet without rows", {{"S", {{Value("ItemNum")}}}}, "StageData", {"sheet 'S'", "reads 1 data rows"}},
        {"text in an int column", {wrongZSize}, "FoodSetListData",
         {"sheet 'F1', cell A2: column ZSize: expected a whole number, found the text \"15m\""}},
        {"fraction in an int column", {fractional}, "FoodSetListData",
         {"cell A2: column ZSize: expected a whole number, found the number 1.5"}},
        {"missing column", {noLane5}, "FoodSetListData", {"sheet 'F1': missing column \"Lane5\" in the header row 1"}},
        {"misspelt column", {typo}, "FoodSetListData",
         {"cell D1: unknown column \"Lane 3\" for table FoodSetListData", "missing column \"Lane3\""}},
        {"column twice", {twice}, "FoodSetListData", {"cell G1: column \"Lane2\" appears twice (first at C1)"}},
        {"data without a header", {stray}, "FoodSetListData", {"cell H5: holds the text \"note\" under no column name"}},
        {"number as header", {numberHeader}, "FoodSetListData", {"cell G1: a header must be a column name"}},
        {"empty worksheet", {{"Empty", {}}}, "ExperienceData", {"sheet 'Empty', cell A1: no header row"}},
        {"text in NeedExp", {ExpSheet({{Value("E"), Blank, Value("#N/A")}})}, "ExperienceData",
         {"cell C2: column NeedExp: expected a whole number, found the text \"#N/A\""}},
        {"second sheet short", {food(10), fixture::LaneSheet("F2", 15, fixture::FiveLanes, fixture::Rows(3))},
         "FoodSetListData", {"sheet 'F2', cell A5"}},
    };
    // Only EXPECT checks are used in here, so one failing case does not hide the others.
    for (const auto& c : cases) {
        sheets::ImportResult r = fixture::Import(c.sheets, c.table);
        EXPECT_FALSE(r.Ok()) << c.fault;
        EXPECT_TRUE(r.m_Asset.IsNull()) << c.fault;   // nothing half-made
        for (const auto& want : c.expected) {
            bool found = false;
            for (const auto& e : r.m_Errors) found = found || e.find(want) != std::string::npos;
            // Collects every error line for the failure message, so a changed wording can be read
            // straight from the test output.
            std::string all;
            for (const auto& e : r.m_Errors) all += "\n  " + e;
            EXPECT_TRUE(found) << c.fault << ": expected \"" << want << "\" in" << all;
        }
    }
}

// A cell that is no known code does not stop the import, it only adds a warning. Of the four lane
// cells two are reported: the code with a trailing blank and the one in the other script. The
// empty cell is not.
TEST(SheetImporter, CodeCellsThatPlaceNothingAreWarned) {
    sheets::ImportResult r = fixture::Import(
        {fixture::LaneSheet("M", 40, fixture::FiveLanes, fixture::Rows(10, {{"やせ ", "激やせ", "", "ヤセ"}}))},
        "EnemySetListData");
    ASSERT_TRUE(r.Ok());
    // Must stop the test when it fails, since the two entries are read by index below.
    ASSERT_EQ(r.m_Warnings.size(), 2u);
    EXPECT_EQ(r.m_Warnings[0],
              "Fixture.xlsx: sheet 'M', cell B2: \"やせ \" is no code of table EnemySetListData; it places nothing");
    // Lanes start at column B, after ZSize, so the fourth lane cell is E2. Warnings are expected
    // in the order of the cells.
    EXPECT_NE(r.m_Warnings[1].find("cell E2: \"ヤセ\""), std::string::npos);
}

TEST(SheetImporter, DumpShowsBlanksAndMarksCellsThatPlaceNothing) {
    eng::Json asset = fixture::ImportOk(
        {fixture::LaneSheet("G", 25, fixture::NineColumns, fixture::Rows(25, {{"青白M", "紫", "赤S "}}))}, "GoalSetData");
    const std::string text = sheets::DumpSheetAsset(asset, *FindSheetTable("GoalSetData"));
    // Three cells are filled: two count as placed and one as marked. The code with the trailing
    // blank is among the placed ones in this table and is shown in quotes, while the unknown one
    // gets the "!".
    EXPECT_NE(text.find("== sheet 0 'G', 25 rows, 2 cells placed, 1 marked ! place nothing"), std::string::npos) << text;
    EXPECT_NE(text.find("| 青白M | !紫 "), std::string::npos) << text;
    EXPECT_NE(text.find("| \"赤S \""), std::string::npos) << text;   // the trailing blank shows
}

} // namespace
