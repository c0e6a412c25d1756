// The experience, text and audio tables: one record per row of every sheet,
// the clamped position look-ups and the first-match key look-ups.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/fixtures/sheets/SheetFixture.h"
#include "tests/game/data/TableReset.h"

namespace {

using fixture::Blank;
using fixture::N;
using fixture::Value;

// Loads small hand-written sheets into the static experience, text and audio tables and reads them
// back by position, key or name. Most tests turn cells into an asset with ImportOk, hand it to
// SetAssetJson and then use the look-ups; one fills a list directly from sheet records. The tables
// outlive a single look-up or load, so each test counts on starting with empty ones, and a second
// load within a test resets them first. Log captures check what a table reports about missing or
// odd content.
class RowTables : public TableTest {};

TEST_F(RowTables, ExperienceLookUps) {
    // The first row of each sheet holds the column names and gives no record. The sheets are
    // joined in order, so the positions hold 100, 250, 450 and 9.
    ASSERT_TRUE(GD_Exp::SetAssetJson(fixture::ImportOk(
        {{"A", {{Value("Id"), Value("Name"), Value("NeedExp")}, {Value("E1"), Value("One"), N(100)},
                {Value("E2"), Value("Two"), N(250)}}},
         {"B", {{Value("Id"), Value("Name"), Value("NeedExp")}, {Value("E3"), Value("Three"), N(450)},
                {Value("E1"), Value("Again"), N(9)}}}},
        "ExperienceData")));
    // Stops the test on a wrong count, since the lines below dereference what the look-ups return.
    ASSERT_EQ(GD_Exp::GetDatas().size(), 4u);   // every row of every sheet
    // Positions outside 0 to 3 are clamped: 4 and 99 give the last record's 9, -1 gives the first
    // one's 100.
    const std::vector<std::pair<int, int>> byIndex = {{0, 100}, {2, 450}, {3, 9}, {4, 9}, {99, 9}, {-1, 100}};
    for (const auto& [index, need] : byIndex) EXPECT_EQ(GD_Exp::GetData(index)->m_NeedExp, need) << index;
    EXPECT_EQ(GD_Exp::GetData(std::string("E1"))->m_Name, "One");   // the first match
    EXPECT_EQ(GD_Exp::GetData(std::string("E9")), nullptr);
}

TEST_F(RowTables, LookUpsOnAnEmptyTableGiveNothing) {
    // Opened before the first look-up, so that the messages of every read below are captured.
    eng::LogCapture log;
    // Clamping needs at least one record; with none, even position 0 gives null.
    EXPECT_EQ(GD_Exp::GetData(0), nullptr);
    EXPECT_EQ(GD_Text::GetData(3), nullptr);
    EXPECT_EQ(GD_Text::GetText(StringId::Btn_Start), "");
    EXPECT_EQ(GD_Audio::GetData(0), nullptr);
    EXPECT_EQ(GD_Audio::GetAudioPriority("SE"), -1);
    EXPECT_TRUE(log.Contains("_GameData/ExperienceData: read before the table was loaded")) << log.Text();
    EXPECT_TRUE(log.Contains("_GameData/TextListData: no text for Btn_Start (0 rows)")) << log.Text();
}

// Each triple is id, English text and Japanese text. The header is already in the sheet when the
// loop starts, and the comment column stays blank.
fixture::SheetRows TextSheet(const std::vector<std::array<const char*, 3>>& rows) {
    fixture::SheetRows s{"T", {{Value("StringId"), Value("Text_English"), Value("Text_Japanese"), Value("Comment")}}};
    for (const auto& r : rows) s.rows.push_back({Value(r[0]), Value(r[1]), Value(r[2]), Blank});
    return s;
}

TEST_F(RowTables, TextsByPositionNotByTheirIdColumn) {
    const std::vector<std::array<const char*, 3>> rows = {
        {"Btn_TermsOfUse", "Terms", "利用規約"}, {"x", "b", "ｂ"}, {"x", "c", "ｃ"},
        {"x", "d", "ｄ"}, {"x", "e", "ｅ"}, {"Btn_Start", "Offline", "通信エラー"},   // row 6, misnamed
        {"Text_ConnectionError", "Rank", "ランク"},
    };
    const eng::Json asset = fixture::ImportOk({TextSheet(rows)}, "TextListData");
    ASSERT_TRUE(GD_Text::SetAssetJson(asset));
    // Text_ConnectionError stands at position 5, so it gets the sixth row's text although that row
    // carries the id Btn_Start. The row that does carry its name is at position 6 and is not used.
    EXPECT_EQ(GD_Text::GetText(StringId::Text_ConnectionError), "Offline");
    EXPECT_EQ(GD_Text::GetText(StringId::Btn_TermsOfUse), "Terms");
    // GetData clamps but GetText does not: Text_Fever lies past the seven rows, so the first
    // returns the last row while the second, below, returns an empty string and logs one error.
    EXPECT_EQ(GD_Text::GetData(int(StringId::Text_Fever))->m_Text, "Rank");   // clamped to the last row
    EXPECT_EQ(GD_Text::GetData(5)->m_StringId, "Btn_Start");
    {
        eng::LogCapture log;
        EXPECT_EQ(GD_Text::GetText(StringId::Text_Fever), "");   // no such row
        EXPECT_EQ(log.Errors(), 1);
    }

    ResetAll();
    // A record keeps one text, picked by language while loading, so the language is set after the
    // reset and before the same asset is loaded again.
    GD_Text::m_UseLanguage = TextLanguage::Japanese;
    ASSERT_TRUE(GD_Text::SetAssetJson(asset));
    EXPECT_EQ(GD_Text::GetText(StringId::Text_ConnectionError), "通信エラー");
}

TEST_F(RowTables, SetTextMasterDatasAppendsToTheGivenList) {
    GDM_Text asset;
    asset.sheets.push_back({"A", {{"Btn_TermsOfUse", "Terms", "利用規約", ""}}});
    asset.sheets.push_back({"B", {{"Btn_Start", "Start", "スタート", ""}}});
    // Starts with one blank record to show that existing entries are kept: 1 + 1 + 1 gives 3, and
    // the second sheet's row lands at index 2.
    GD_Text::List list{std::make_shared<TextData>()};
    GD_Text::SetGDM_Text_MasterDatas(asset, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]->m_Text, "Start");
    EXPECT_FALSE(GD_Text::m_Datas.has_value());   // the table itself is untouched
}

TEST_F(RowTables, AudioLookUpsByIdNameAndPosition) {
    fixture::SheetRows s{"Audio", {{Value("Id"), Value("Name"), Value("Prio"), Value("FilePath_JP"), Value("FilePath_EN")}}};
    s.rows.push_back({Value("SE_A"), Value("a"), N(10), Value("Audio/A"), Value("Audio/A_en")});
    s.rows.push_back({Value("SE_B"), Value("b"), N(20), Value("Audio/B"), Blank});
    s.rows.push_back({Value("SE_A"), Value("a2"), N(30), Value("Audio/A2"), Blank});   // duplicate id
    s.rows.push_back({Value("SE_C"), Value("b"), N(40), Value("Audio/C"), Blank});     // duplicate name
    ASSERT_TRUE(GD_Audio::SetAssetJson(fixture::ImportOk({s}, "AudioData")));
    // Rows with a repeated id or name are all kept; only look-ups by key or name stop at the
    // first.
    ASSERT_EQ(GD_Audio::GetDataLists().size(), 4u);
    EXPECT_EQ(GD_Audio::GetData(std::string("SE_A"))->m_Name, "a");   // the first with that id
    EXPECT_EQ(GD_Audio::GetData(std::string("SE_A"))->m_FilePath, "Audio/A");   // FilePath_JP, not _EN
    EXPECT_EQ(GD_Audio::GetAudioPriority("SE_A"), 10);
    EXPECT_EQ(GD_Audio::GetDataName("b")->m_Id, "SE_B");
    // Rows 1 and 3 are both named b, with priorities 20 and 40; the earlier one answers.
    EXPECT_EQ(GD_Audio::GetAudioPriorityName("b"), 20);
    EXPECT_EQ(GD_Audio::GetAudioPriority("SE_X"), -1);
    EXPECT_EQ(GD_Audio::GetAudioPriorityName("x"), -1);
    EXPECT_EQ(GD_Audio::GetDataName("x"), nullptr);
    // Position 3 still reaches the fourth row, whose name is hidden behind an earlier one in
    // look-ups by name.
    EXPECT_EQ(GD_Audio::GetAudioPriority(3), 40);
    // Unlike the experience and text tables, this one does not clamp: past either end there is no
    // record, and the priority is -1.
    EXPECT_EQ(GD_Audio::GetData(4), nullptr);
    EXPECT_EQ(GD_Audio::GetAudioPriority(4), -1);
    EXPECT_EQ(GD_Audio::GetAudioPriority(-1), -1);
    EXPECT_EQ(GD_Audio::GetAudioClip("SE_A"), nullptr);   // no clip before the clip pass
    auto clip = eng::AudioClip::Silence(0.1);
    // Sets the clip on the stored record itself, so the look-ups by id, name and position below
    // all find the same clip.
    GD_Audio::GetData(0)->SetAudioClip(clip);
    EXPECT_EQ(GD_Audio::GetAudioClip("SE_A"), clip);
    EXPECT_EQ(GD_Audio::GetAudioClipName("a"), clip);
    EXPECT_EQ(GD_Audio::GetAudioClip(0), clip);
}

} // namespace

namespace {

// Content the tables take, but not without a word: each named with file, sheet and row.
TEST_F(RowTables, OddContentIsNamedWithItsPlace) {
    using fixture::SheetRows;
    // A header with no rows under it, used to load a table that ends up empty.
    const SheetRows audioHeader{"Audio", {{Value("Id"), Value("Name"), Value("Prio"), Value("FilePath_JP"), Value("FilePath_EN")}}};
    {
        eng::LogCapture log;
        // An empty table still counts as loaded; the trouble shows only in the log.
        ASSERT_TRUE(GD_Audio::SetAssetJson(fixture::ImportOk({audioHeader}, "AudioData")));
        EXPECT_TRUE(log.Contains("_GameData/AudioData, sheet 'Audio': no rows")) << log.Text();
        EXPECT_TRUE(log.Contains("_GameData/AudioData: the table has no records (1 sheet, none with rows it could use)"))
            << log.Text();
        // Two messages are expected above, but only one of them counts as an error.
        EXPECT_EQ(log.Errors(), 1);
    }
    {
        // A new capture in its own scope, so the warning count below covers this load alone.
        eng::LogCapture log;
        ASSERT_TRUE(GD_Exp::SetAssetJson(fixture::ImportOk(
            {{"Ranks", {{Value("Id"), Value("Name"), Value("NeedExp")}, {Value("E1"), Value("One"), N(100)},
                        {Value("E2"), Value("Two"), N(-1)}, {Value("E3"), Value("Three"), N(0)}}}},
            "ExperienceData")));
        // Rows are counted from 0 without the header, so row 1 is E2, the same number GetData
        // takes.
        EXPECT_TRUE(log.Contains("_GameData/ExperienceData, sheet 'Ranks', row 1: NeedExp -1 is below 1; 1 is used"))
            << log.Text();
        EXPECT_TRUE(log.Contains("sheet 'Ranks', row 2: NeedExp 0 is below 1")) << log.Text();
        EXPECT_EQ(log.Warnings(), 2);
        EXPECT_EQ(GD_Exp::GetData(0)->m_NeedExp, 100);
        // The record is kept with its value raised from -1 to 1, so the positions of later rows do
        // not shift.
        EXPECT_EQ(GD_Exp::GetData(1)->m_NeedExp, 1);
    }
}

} // namespace
