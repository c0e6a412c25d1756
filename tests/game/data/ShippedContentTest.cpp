// Checks on the workbooks the game ships: they import cleanly, and their
// content keeps the rules the stage layout relies on (food-only patterns
// first, walls in one lane, mob groups that leave the landing rows free and
// always offer a beatable opponent, a goal of exactly 100 pins, texts in
// StringId order, audio clips that exist).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "game/data/SoundIds.h"
#include "tests/game/data/TableReset.h"
#include "tools/sheets/SheetImporter.h"
#include "tools/sheets/XlsxWorkbook.h"

namespace {

namespace fs = std::filesystem;
// The root of the source tree, given by the build, so the checks read the workbooks and sounds as
// they are there, whatever the working directory.
const fs::path Source = FITRUN_SOURCE_DIR;

// Runs a workbook through the importer and turns each error and warning into a test failure of its
// own, so that one run lists them all. The result of FindSheetTable is dereferenced at once, so
// the name must be that of a known table.
eng::Json ImportShipped(const std::string& table) {
    const fs::path file = Source / "assets/sheets" / (table + ".xlsx");
    sheets::XlsxWorkbook wb;
    std::string err;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(wb.Open(file.string(), err)) << err;
    sheets::ImportResult r = sheets::ImportWorkbook(wb, *FindSheetTable(table), file.string());
    for (const auto& e : r.m_Errors) ADD_FAILURE() << e;
    for (const auto& w : r.m_Warnings) ADD_FAILURE() << "shipped content: " << w;
    return r.m_Asset;
}

class ShippedContent : public TableTest {};

TEST_F(ShippedContent, FoodPatterns) {
    const eng::Json asset = ImportShipped("FoodSetListData");
    ASSERT_TRUE(GD_FoodSetList::SetAssetJson(asset));
    const auto& all = GD_FoodSetList::GetDataLists();
    // The food-only patterns come first in the full list, so their number is also the index of the
    // first pattern with a wall.
    const std::size_t foodOnly = GD_FoodSetList::m_FoodOnlyDatas->size();
    EXPECT_GE(foodOnly, 4u);
    EXPECT_GE(GD_FoodSetList::m_FoodAndWallDatas->size(), 4u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& p = *all[i];
        // Pattern i is taken to come from sheet i; this is what puts the right sheet name into the
        // failure messages.
        const std::string name = asset["sheets"][i]["name"].AsString();
        // The set collapses repeats, so its size is the number of lanes used. The rows stay a list
        // in cell order for the check on gaps below.
        std::set<int> wallLanes;
        std::vector<int> wallRows;
        for (const auto& c : p.m_SetFoodDateList)
            if (c.m_ObjNo == FoodSetId::Set_Wall) {
                wallLanes.insert(int(c.m_MassNo.x));
                wallRows.push_back(int(c.m_MassNo.y));
            }
        if (i < foodOnly) {
            EXPECT_TRUE(wallRows.empty()) << name;
            EXPECT_EQ(p.m_StageZSize, 15) << name;
            continue;
        }
        // Every food-and-wall sheet really has a wall (no food-only sheet misfiled after the first wall).
        ASSERT_EQ(wallLanes.size(), 1u) << name << ": walls in one lane";
        EXPECT_EQ(p.m_StageZSize, 20) << name << ": the wall length rule holds for a step of 2";
        // The wall has to be one unbroken piece: rows 4, 5, 6 pass, rows 4, 6 fail. The check
        // relies on the cells being listed with their rows ascending.
        for (std::size_t k = 1; k < wallRows.size(); ++k) EXPECT_EQ(wallRows[k], wallRows[k - 1] + 1) << name;
        // No food in the wall's lane in front of the wall (rows nearer the runner).
        for (const auto& c : p.m_SetFoodDateList)
            if (c.m_ObjNo == FoodSetId::Set_Food && int(c.m_MassNo.x) == *wallLanes.begin()) {
                // Food in the wall's lane needs a lower row number than the wall's first row: with
                // a wall from row 4 on, food may stand in rows 0 to 3 of that lane. The assertion
                // on one lane above guarantees that there is a first wall row.
                EXPECT_LT(int(c.m_MassNo.y), wallRows.front()) << name;
            }
    }
}

// Used to judge whether a full row holds a mob weak enough to beat. An id outside the six body
// types counts as 30, the same as a normal one.
int CheapestFit(EnemySetId id) {
    switch (id) {   // the lowest fit point of each body type
    case EnemySetId::Set_HighHigh: return 50;
    case EnemySetId::Set_High: return 40;
    case EnemySetId::Set_Normal: return 30;
    case EnemySetId::Set_Low: return 20;
    case EnemySetId::Set_LowLow: return 10;
    case EnemySetId::Set_LowLowLow: return 5;
    default: return 30;
    }
}

TEST_F(ShippedContent, MobPatterns) {
    const eng::Json asset = ImportShipped("EnemySetListData");
    ASSERT_TRUE(GD_EnemySetList::SetAssetJson(asset));
    const auto& all = GD_EnemySetList::GetDataLists();
    ASSERT_GE(all.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        const int group = int(i / 5);
        const std::string name = asset["sheets"][i]["name"].AsString();
        int lastRow[5] = {-99, -99, -99, -99, -99};
        std::map<int, std::vector<EnemySetId>> rows;
        for (const auto& c : all[i]->m_SetEnemyDateList) {
            const int x = int(c.m_MassNo.x), y = int(c.m_MassNo.y);
            if (group == 0) {
                EXPECT_LT(y, 9) << name << ": row 9 stays free for the roll-off landing";
            }
            if (group == 2) {
                EXPECT_LT(y, 8) << name << ": the second floor uses rows 0 to 7";
            }
            EXPECT_GE(y - lastRow[x], group == 0 ? 3 : 4) << name << ": lane " << x;
            lastRow[x] = y;
            rows[y].push_back(c.m_ObjNo);
        }
        for (const auto& [y, mobs] : rows) {
            if (mobs.size() < 5) continue;
            int cheapest = 99;
            for (auto m : mobs) cheapest = std::min(cheapest, CheapestFit(m));
            // The second floor's last group is the stage's test: its full rows
            // hold heavy mobs, the lightest a 太 that a runner who ate well beats.
            EXPECT_LE(cheapest, group == 2 ? 40 : 10) << name << ": full row " << y << " has no beatable mob";
        }
    }
}

TEST_F(ShippedContent, GoalPatternZeroHasAHundredPins) {
    ASSERT_TRUE(GD_GoalSetList::SetAssetJson(ImportShipped("GoalSetData")));
    auto goal = GD_GoalSetList::GetDataList(0);
    ASSERT_TRUE(goal);
    std::map<float, int> byScale;
    std::set<std::pair<int, int>> cells;
    for (const auto& p : goal->m_SetGoalDateList) {
        ++byScale[p.m_Scale];
        cells.insert({int(p.m_MassNo.x), int(p.m_MassNo.y)});
        // Within the middle five columns (x -1 to 1): a heavy runner in the
        // middle of the lane reaches every pin, so all 100 can fall.
        EXPECT_GE(p.m_MassNo.x, 2) << "row " << p.m_MassNo.y;
        EXPECT_LE(p.m_MassNo.x, 6) << "row " << p.m_MassNo.y;
        // The red pins (2 fit each) stand first, in the rack.
        if (p.m_Scale >= 2.0f) {
            EXPECT_GE(p.m_MassNo.y, 20) << "a red pin behind the rack";
        }
    }
    EXPECT_EQ(goal->m_SetGoalDateList.size(), 100u);
    EXPECT_EQ(cells.size(), 100u);
    EXPECT_EQ(byScale[1.0f], 94);
    EXPECT_EQ(byScale[2.0f], 6);
}

TEST_F(ShippedContent, StageBuildings) {
    ASSERT_TRUE(GD_Stage::SetAssetJson(ImportShipped("StageData")));
    ASSERT_GE(GD_Stage::GetDataLists().size(), 2u);
    for (const auto& s : GD_Stage::GetDataLists()) {
        // The floor number is that of the top floor, counted from 0, so at least 1 means a
        // building of two floors or more.
        EXPECT_GE(s->m_FloorNum, 1);
        EXPECT_FALSE(s->m_SetObjDateList.empty());
    }
}

TEST_F(ShippedContent, ExperienceRisesWithRank) {
    ASSERT_TRUE(GD_Exp::SetAssetJson(ImportShipped("ExperienceData")));
    const auto& all = GD_Exp::GetDatas();
    ASSERT_GE(all.size(), 10u);
    // Strictly rising: two ranks with the same need would fail too. The count starts at 1 because
    // each row is compared with the one before.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GT(all[i]->m_NeedExp, all[i - 1]->m_NeedExp) << i;
}

TEST_F(ShippedContent, TextsInStringIdOrderInBothLanguages) {
    const eng::Json asset = ImportShipped("TextListData");
    for (TextLanguage lang : {TextLanguage::English, TextLanguage::Japanese}) {
        // The reset comes before the language is set because it puts the language back to English,
        // and it empties the table so that the same asset can be loaded again.
        ResetAll();
        GD_Text::m_UseLanguage = lang;
        ASSERT_TRUE(GD_Text::SetAssetJson(asset));
        // The exact count is asserted first because GetData clamps: a table one row short would
        // hand out its last record for the last id.
        ASSERT_EQ(GD_Text::GetDatas().size(), std::size_t(StringIdCount));
        for (int i = 0; i < StringIdCount; ++i) {
            EXPECT_EQ(GD_Text::GetData(i)->m_StringId, StringIdName(StringId(i)));
            EXPECT_FALSE(GD_Text::GetText(StringId(i)).empty()) << StringIdName(StringId(i));
        }
    }
    // Japanese was the last language in the loop, so its texts are the ones still loaded here.
    EXPECT_EQ(GD_Text::GetText(StringId::Btn_TermsOfUse), "利用規約");
}

TEST_F(ShippedContent, AudioClipsExist) {
    ASSERT_TRUE(GD_Audio::SetAssetJson(ImportShipped("AudioData")));
    std::set<std::string> ids, names;
    ASSERT_FALSE(GD_Audio::GetDataLists().empty());
    for (const auto& a : GD_Audio::GetDataLists()) {
        EXPECT_TRUE(ids.insert(a->m_Id).second) << "duplicate id " << a->m_Id;
        EXPECT_TRUE(names.insert(a->m_Name).second) << "duplicate name " << a->m_Name;
        EXPECT_GE(a->m_Prio, 0);
        EXPECT_LE(a->m_Prio, 256);
        std::ifstream wav(Source / "assets" / (a->m_FilePath + ".wav"), std::ios::binary);
        char head[12] = {};
        wav.read(head, sizeof head);
        EXPECT_TRUE(wav && std::string(head, 4) == "RIFF" && std::string(head + 8, 4) == "WAVE") << a->m_FilePath;
    }
    // Every sound the game asks for has its row.
    for (const char* id : SoundId::All) EXPECT_TRUE(ids.count(id)) << "the game plays " << id << ", the table lacks it";
}

} // namespace
