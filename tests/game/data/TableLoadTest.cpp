// The step-wise loads through the resource system, in a headless world: a
// table loads once, a missing or misfit asset is reported with the table's
// path and leaves the table as it was, and the audio clip pass fills only
// the clips still missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/fixtures/sheets/SheetFixture.h"
#include "tests/game/data/TableReset.h"

namespace {

namespace fs = std::filesystem;
using fixture::FiveLanes;
using fixture::LaneSheet;
using fixture::Rows;
using fixture::Value;

class TableLoad : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        m_Root = fs::temp_directory_path() / ("fitrun_table_load_" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "_GameData");
        m_OldRoots = eng::Resources::Roots();
        eng::Resources::SetRoots({m_Root.string()});
        eng::Resources::ClearCache();
        m_World = std::make_unique<eng::World>();
        m_World->AddSystem(std::make_unique<eng::SceneManager>());
        // Clips are counted and made silent; the sound device is not needed.
        eng::Resources::RegisterLoader<eng::AudioClip>({".wav"}, [this](const eng::AssetSource&) {
            ++m_ClipLoads;
            return std::static_pointer_cast<eng::Asset>(eng::AudioClip::Silence(0.1));
        });
        // Table files are read on a worker; steady loads wait for the read at
        // its step, so a load ends at the same frame however busy the machine is.
        eng::Resources::SetSteadyLoads(true);
    }
    void TearDown() override {
        eng::Resources::SetSteadyLoads(false);
        m_World.reset();
        eng::Resources::ClearCache();
        eng::Resources::SetRoots(m_OldRoots);
        fs::remove_all(m_Root);
        TableTest::TearDown();
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a load can look at it. An existing asset is replaced.
    void WriteAsset(const std::string& name, const std::string& text) {
        std::ofstream(m_Root / "_GameData" / (name + ".json"), std::ios::binary | std::ios::trunc) << text;
    }
    // Passes the sheets through the importer, so that the load reads the same form of asset that a
    // real import writes.
    void WriteAsset(const std::string& name, const std::vector<fixture::SheetRows>& sheets) {
        WriteAsset(name, fixture::ImportOk(sheets, name).Dump());
    }

    // Runs a load routine frame by frame until it ends.
    void RunToEnd(eng::Routine routine) {
        eng::RoutineHandle h = m_World->Routines().Start(static_cast<eng::Component*>(nullptr), std::move(routine));
        for (int frame = 0; frame < 500 && h.IsRunning(); ++frame) m_World->Frame(1.0 / 60.0);
        EXPECT_FALSE(h.IsRunning()) << "the load never ended";
    }

    fs::path m_Root;
    std::vector<std::string> m_OldRoots;
    std::unique_ptr<eng::World> m_World;
    int m_ClipLoads = 0;
};

// One pattern with a single food and no wall, so it counts among the food-only patterns.
fixture::SheetRows FoodSheet(const std::string& name) {
    return LaneSheet(name, 15, FiveLanes, Rows(10, {{"食"}}));
}

TEST_F(TableLoad, LoadingTwiceReadsOnce) {
    WriteAsset("FoodSetListData", {FoodSheet("A")});
    RunToEnd(GD_FoodSetList::Load());
    ASSERT_EQ(GD_FoodSetList::GetDataLists().size(), 1u);
    auto first = GD_FoodSetList::GetDataList(0);

    // A second load must not read again, even though the asset has changed.
    eng::Resources::ClearCache();
    WriteAsset("FoodSetListData", {FoodSheet("A"), FoodSheet("B")});
    RunToEnd(GD_FoodSetList::Load());
    ASSERT_EQ(GD_FoodSetList::GetDataLists().size(), 1u);
    EXPECT_EQ(GD_FoodSetList::GetDataList(0), first);
    // The sorted list is checked as well, since a second pass over the same records would double
    // it while the main list looked right.
    EXPECT_EQ(GD_FoodSetList::m_FoodOnlyDatas->size(), 1u);
}

TEST_F(TableLoad, MissingAssetIsReportedAndTheNextLoadTriesAgain) {
    {
        eng::LogCapture log;
        RunToEnd(GD_GoalSetList::Load());
        EXPECT_TRUE(log.Contains("_GameData/GoalSetData: table asset missing or unreadable; keeping 0 records"))
            << log.Text();
    }
    // The optional tells a table that was never set up from one that was set up without records.
    // An empty one does not count as loaded, which is why the next load tries again.
    ASSERT_TRUE(GD_GoalSetList::m_Datas.has_value());   // set up, but empty
    EXPECT_TRUE(GD_GoalSetList::m_Datas->empty());

    WriteAsset("GoalSetData", {LaneSheet("G", 25, fixture::NineColumns, Rows(25, {{"赤S"}}))});
    // The cache is not cleared in between, so this also shows that the failed read is not
    // remembered.
    RunToEnd(GD_GoalSetList::Load());
    ASSERT_EQ(GD_GoalSetList::GetDataLists().size(), 1u);
    // The sheet has one filled cell among its 25 rows, hence one pin.
    EXPECT_EQ(GD_GoalSetList::GetDataList(0)->m_SetGoalDateList.size(), 1u);
}

TEST_F(TableLoad, AssetThatDoesNotFitIsReportedWithItsPath) {
    struct Case {
        const char* fault;
        std::string text;
        std::vector<std::string> messages;
    };
    // The two cases fail at different stages. Broken JSON is reported by file name and line; a
    // readable asset with too few rows is reported by sheet number and sheet name. Both then end
    // in the same general message.
    const std::vector<Case> cases = {
        {"broken JSON", "{\"sheets\": [", {"_GameData/EnemySetListData.json: ", "line 1"}},
        {"short sheet",
         R"({"sheets":[{"name":"M","list":[{"ZSize":40,"Lane1":"","Lane2":"","Lane3":"","Lane4":"","Lane5":""}]}]})",
         {"_GameData/EnemySetListData, sheet 0 'M': 1 rows, the table reads 10"}},
    };
    for (const auto& c : cases) {
        GD_EnemySetList::ResetForTest();
        // Every case writes to the same asset name, so the one before must not be answered from
        // the cache.
        eng::Resources::ClearCache();
        WriteAsset("EnemySetListData", c.text);
        eng::LogCapture log;
        RunToEnd(GD_EnemySetList::Load());
        for (const auto& m : c.messages) EXPECT_TRUE(log.Contains(m)) << c.fault << ": " << log.Text();
        EXPECT_TRUE(log.Contains("_GameData/EnemySetListData: table asset missing or unreadable; keeping 0 records"))
            << c.fault;
        EXPECT_TRUE(GD_EnemySetList::GetDataLists().empty()) << c.fault;
    }
}

TEST_F(TableLoad, AudioLoadedTwiceKeepsItsRecordsAndLoadsOnlyMissingClips) {
    fixture::SheetRows s{"Audio", {{Value("Id"), Value("Name"), Value("Prio"), Value("FilePath_JP"), Value("FilePath_EN")}}};
    for (const char* id : {"SE_A", "SE_B", "SE_C"})
        s.rows.push_back({Value(id), Value(id), fixture::N(10), Value(std::string("Audio/") + id), Value("")});
    WriteAsset("AudioData", {s});
    fs::create_directories(m_Root / "Audio");
    std::ofstream(m_Root / "Audio/SE_A.wav") << "RIFF";
    std::ofstream(m_Root / "Audio/SE_C.wav") << "RIFF";

    RunToEnd(GD_Audio::Load());
    ASSERT_EQ(GD_Audio::GetDataLists().size(), 3u);
    // SE_A and SE_C are read; for SE_B there is no file, so the loader is not called.
    EXPECT_EQ(m_ClipLoads, 2);
    auto clipA = GD_Audio::GetAudioClip("SE_A");
    EXPECT_TRUE(clipA);
    EXPECT_FALSE(GD_Audio::GetAudioClip("SE_B"));   // its file is missing
    EXPECT_TRUE(GD_Audio::GetAudioClip("SE_C"));    // the pass went on past the failure

    // The table is not reset here: the second load finds its records in place and goes straight to
    // the clips that are still null. The count goes from 2 to 3, and the unchanged pointer for
    // SE_A shows that its clip was not read again.
    std::ofstream(m_Root / "Audio/SE_B.wav") << "RIFF";
    eng::LogCapture log;
    RunToEnd(GD_Audio::Load());
    EXPECT_TRUE(log.Contains("オーディオクリップ読込み済")) << log.Text();
    EXPECT_EQ(GD_Audio::GetDataLists().size(), 3u);
    EXPECT_EQ(m_ClipLoads, 3);   // only SE_B
    EXPECT_EQ(GD_Audio::GetAudioClip("SE_A"), clipA);
    EXPECT_TRUE(GD_Audio::GetAudioClip("SE_B"));
}

TEST_F(TableLoad, OddContentLoadsButWarnsWithThePlace) {
    struct Case {
        const char* oddity;
        std::vector<fixture::SheetRows> sheets;
        const char* warning;
    };
    // Each message has to name the table, the sheet and, where it applies, the row and column,
    // since that is what an editor needs to find the cell. Rows and columns count from 0: the
    // unknown code is the fourth entry, so column 3.
    const std::vector<Case> cases = {
        {"unknown cell code", {LaneSheet("A", 15, FiveLanes, Rows(10, {{"", "", "食", "肉"}}))},
         "_GameData/FoodSetListData, sheet 'A', row 0, column 3: unknown code \"肉\"; the cell is left empty"},
        {"negative ZSize", {LaneSheet("A", -15, FiveLanes, Rows(10, {{"食"}}))},
         "_GameData/FoodSetListData, sheet 0 'A', row 0: ZSize is negative (-15)"},
        // Workbooks cannot hold two sheets of one name; an asset written by hand can.
        {"duplicate sheet names", {FoodSheet("A"), FoodSheet("B"), FoodSheet("A")},
         "_GameData/FoodSetListData, sheet 2 'A': a second sheet of that name"},
    };
    for (const auto& c : cases) {
        GD_FoodSetList::ResetForTest();
        eng::Resources::ClearCache();
        // The sheets are imported one at a time and joined in the JSON. This is how the last case
        // gets its two sheets named "A".
        eng::Json asset = fixture::ImportOk({c.sheets[0]}, "FoodSetListData");
        for (std::size_t i = 1; i < c.sheets.size(); ++i)
            asset.Find("sheets")->Push(fixture::ImportOk({c.sheets[i]}, "FoodSetListData")["sheets"][0]);
        WriteAsset("FoodSetListData", asset.Dump());
        eng::LogCapture log;
        RunToEnd(GD_FoodSetList::Load());
        EXPECT_TRUE(log.Contains(c.warning)) << c.oddity << ": " << log.Text();
        // An oddity costs a warning and no sheet: the number of records equals the number of
        // sheets.
        EXPECT_EQ(GD_FoodSetList::GetDataLists().size(), c.sheets.size()) << c.oddity << ": it still loads";
    }
    // The cell with the unknown code is left empty; the known one is kept.
    GD_FoodSetList::ResetForTest();
    eng::Resources::ClearCache();
    WriteAsset("FoodSetListData", {LaneSheet("A", 15, FiveLanes, Rows(10, {{"", "", "食", "肉"}}))});
    RunToEnd(GD_FoodSetList::Load());
    ASSERT_EQ(GD_FoodSetList::GetDataLists().size(), 1u);
    // Two of the cells in row 0 hold text, but one record results: the unknown code is dropped
    // without taking its neighbour along.
    EXPECT_EQ(GD_FoodSetList::GetDataList(0)->m_SetFoodDateList.size(), 1u);
}

} // namespace
