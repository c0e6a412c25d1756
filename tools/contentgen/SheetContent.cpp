#include "tools/contentgen/SheetContent.h"

#include <array>
#include <map>

namespace contentgen {
namespace {

using sheets::XlsxWriter;
using Style = XlsxWriter::Style;

// Writes the names across row 0 from column 0 and gives these columns one common width. Callers
// that want a wider column must call SetWidth afterwards, or this would overwrite it.
void Header(XlsxWriter::Sheet& s, const std::vector<std::string>& names, double width = 8) {
    for (std::size_t c = 0; c < names.size(); ++c) {
        s.Set(0, c, names[c], Style::Header);
        s.SetWidth(c, width);
    }
}

// One pattern worksheet: ZSize on the first data row, then the grid; every
// grid cell is stored (bordered), so blank rows stay rows of the grid.
void PatternSheet(XlsxWriter& wb, const std::string& name, int zSize, const std::vector<std::string>& lanes,
                  const std::vector<std::vector<std::string>>& rows) {
    auto& s = wb.AddSheet(name);
    // ZSize takes column 0, which is why lane c is stored in column c + 1 below.
    std::vector<std::string> header{"ZSize"};
    header.insert(header.end(), lanes.begin(), lanes.end());
    Header(s, header);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Only the first data row carries the number; the rows under it get a blank bordered cell
        // in that column.
        s.Set(r + 1, 0, r == 0 ? XlsxWriter::Value(double(zSize)) : XlsxWriter::Value(), Style::Grid);
        for (std::size_t c = 0; c < lanes.size(); ++c) {
            // A row shorter than the lane list is filled up with blanks, and cells beyond the last
            // lane are ignored. The conditional makes a temporary string, which the reference
            // keeps alive to the end of the loop body.
            const std::string& v = c < rows[r].size() ? rows[r][c] : std::string();
            s.Set(r + 1, c + 1, v.empty() ? XlsxWriter::Value() : XlsxWriter::Value(v), Style::Grid);
        }
    }
}

// Rows written one character per lane ('.' empty), through a code map.
std::vector<std::vector<std::string>> Grid(const std::vector<std::string>& rows,
                                           const std::map<char, std::string>& codes) {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : rows) {
        std::vector<std::string> line;
        // A character without a code makes at() throw, so a typing mistake in a pattern stops the
        // generator instead of leaving a hole in the layout.
        for (char ch : r) line.push_back(ch == '.' ? std::string() : codes.at(ch));
        out.push_back(line);
    }
    return out;
}

// Grid patterns using these lanes need five characters a row, one per name.
const std::vector<std::string> FiveLanes = {"Lane1", "Lane2", "Lane3", "Lane4", "Lane5"};

Workbook FoodWorkbook() {
    Workbook wb{"FoodSetListData.xlsx", {}};
    const std::map<char, std::string> codes = {{'f', "食"}, {'w', "壁"}};
    // Food-only patterns first: the first worksheet with a wall files it and
    // every later worksheet as food-and-wall.
    const std::vector<std::pair<std::string, std::vector<std::string>>> foodOnly = {
        // From bare to rich (2 to 22 items, and three feasts of 20 in two
        // lanes that she eats whole riding between them), so that what a stage
        // feeds her, and so her fit at the goal, differs from stage to stage.
        {"F0_LeftFeast", {"ff...", "ff...", "ff...", "ff...", "ff...", "ff...", "ff...", "ff...", "ff...", "ff..."}},
        {"F1_TwinRails", {".f.f.", ".f.f.", ".f.f.", ".f.f.", ".f...", "...f.", ".f.f.", ".f.f.", ".f.f.", ".f.f."}},
        {"F2_Zigzag", {".f...", "f....", ".f...", "..f..", "...f.", "....f", "...f.", "..f..", ".f...", "f...."}},
        {"F3_Checker", {"..f..", ".f.f.", "..f..", ".f.f.", "..f..", ".f.f.", "..f..", ".f.f.", "..f..", ".f.f."}},
        {"F4_EdgeLines", {"f...f", "f...f", "f...f", "f.f.f", "f...f", "f...f", "f...f", "f.f.f", "f...f", "f...f"}},
        {"F5_Feast", {".ff..", ".ff..", ".ff..", ".ff..", ".ff..", ".ff..", ".ff..", ".ff..", ".ff..", ".ff.."}},
        {"F6_Bare", {".....", ".....", ".....", "f....", ".....", ".....", "....f", ".....", ".....", "....."}},
        {"F7_RightFeast", {"...ff", "...ff", "...ff", "...ff", "...ff", "...ff", "...ff", "...ff", "...ff", "...ff"}},
    };
    // Walls: one lane, consecutive rows; no food in a wall's lane in front of it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> withWalls = {
        {"W0_CentreSplit", {"..w..", "..w..", "..w..", "..w..", "..w..", "..w..", "..w..", ".....", ".....", "....."}},
        // Two feasts: beside the wall a double line of food (riding between two
        // lanes she eats both), 40 fit for a runner who takes it all: with
        // it she meets the slope fat enough for the big holes only, or for none.
        {"W1_LeftAlley", {".wff.", ".wff.", ".wff.", ".wff.", ".wff.", ".wff.", ".wff.", ".wff.", ".wff.", "..ff."}},
        {"W2_RightAlley", {".ffw.", ".ffw.", ".ffw.", ".ffw.", ".ffw.", ".ffw.", ".ffw.", ".ffw.", ".ffw.", ".ff.."}},
        {"W3_ShortGate", {".....", ".....", ".....", ".....", "..w..", "..w..", "..w..", "..w..", "..w..", "....."}},
        {"W4_Corridor", {".....", ".....", ".w...", ".w...", ".w...", ".w...", ".w...", ".w...", ".....", "....."}},
        {"W5_LateRail", {".....", ".....", "...w.", "...w.", "...w.", "...w.", "...w.", "...w.", "...w.", "....."}},
    };
    for (const auto& [name, rows] : foodOnly) PatternSheet(wb.m_Writer, name, 15, FiveLanes, Grid(rows, codes));
    for (const auto& [name, rows] : withWalls) PatternSheet(wb.m_Writer, name, 20, FiveLanes, Grid(rows, codes));
    return wb;
}

Workbook EnemyWorkbook() {
    Workbook wb{"EnemySetListData.xlsx", {}};
    // X 激太 (50-99), T 太 (40-49), N 普通 (30-39), y やせ (20-29), Y 激やせ (10-19), Z 超やせ (5-9).
    const std::map<char, std::string> codes = {{'X', "激太"}, {'T', "太"},     {'N', "普通"},
                                               {'y', "やせ"}, {'Y', "激やせ"}, {'Z', "超やせ"}};
    struct Pattern {
        std::string name;
        int zSize;
        std::map<int, std::string> rows;   // row -> lanes
    };
    // Groups of five: 0 early and easy (row 9 kept free for the roll-off
    // landing), 1 harder, 2 the second floor (rows 0 to 7 only). Group 2
    // decides what she brings to the pins: three patterns of two full rows
    // (each a contact that costs her about 13), two of giants in every other
    // lane that she weaves through untouched.
    const std::vector<Pattern> patterns = {
        {"P00_Gate", 40, {{2, ".Y.Y."}, {6, "ZYZYZ"}}},
        {"P01_Slalom", 40, {{1, "..Y.."}, {3, ".Y.Y."}, {5, "Z...Z"}}},
        {"P02_Picket", 40, {{1, "Y...Y"}, {4, ".Y.Y."}, {8, "YYZYY"}}},
        {"P03_Wedge", 40, {{0, "..Y.."}, {3, ".Y.Y."}, {7, "ZYZYZ"}}},
        {"P04_Pairs", 40, {{2, "..Y.."}, {5, "ZY.YZ"}, {8, "Z...Z"}}},
        {"P05_Wall", 44, {{2, "TNYNT"}, {7, "NTNTY"}}},
        {"P06_Checker", 44, {{2, "YTTTy"}, {7, "TNYNT"}}},
        {"P07_HeavyCentre", 44, {{2, "TNXNY"}, {7, "NYNTN"}}},
        {"P08_Funnel", 44, {{2, "XNTYX"}, {7, "TNYNT"}}},
        {"P09_TwinGates", 44, {{2, "yNYNy"}, {7, "YXNXT"}}},
        {"P10_DoubleGate", 24, {{1, "XTXTX"}, {5, "TXTXT"}}},
        {"P11_DoubleWall", 24, {{2, "TXTXT"}, {6, "XTXTX"}}},
        {"P12_Gauntlet", 24, {{3, "XTXTX"}, {7, "TXTXT"}}},
        {"P13_GiantsWeave", 24, {{1, "X.X.X"}, {5, ".X.X."}}},
        {"P14_GiantsSlalom", 24, {{2, ".X.X."}, {6, "X.X.X"}}},
    };
    for (const auto& p : patterns) {
        std::vector<std::string> rows(10, ".....");
        for (const auto& [r, lanes] : p.rows) rows[std::size_t(r)] = lanes;
        PatternSheet(wb.m_Writer, p.name, p.zSize, FiveLanes, Grid(rows, codes));
    }
    return wb;
}

Workbook GoalWorkbook() {
    Workbook wb{"GoalSetData.xlsx", {}};
    // 100 pins, all in the middle five columns (x -1 to 1), where a runner
    // in the middle of the lane reaches every one: a rack of six red pins
    // nearest her (rows 21-24, 2 fit each, far enough apart that one does not
    // fell the next), where a lean runner spends her fit; a row's gap; then
    // 94 small pins (rows 1-19), which fall by her hits and each other, so a
    // heavier runner, wider and with fit to spend, clears them all.
    const std::vector<std::string> rows = {
        ". . . . . . . . .",
        ". . 青S 紫S . 緑S 青白S . .",
        ". . 紫S 青S 青白S 緑S 紫S . .",
        ". . 青S 青白S 緑S 紫S 青S . .",
        ". . 青白S 緑S 紫S 青S 青白S . .",
        ". . 緑S 紫S 青S 青白S 緑S . .",
        ". . 紫S 青S 青白S 緑S 紫S . .",
        ". . 青S 青白S 緑S 紫S 青S . .",
        ". . 青白S 緑S 紫S 青S 青白S . .",
        ". . 緑S 紫S 青S 青白S 緑S . .",
        ". . 紫S 青S 青白S 緑S 紫S . .",
        ". . 青S 青白S 緑S 紫S 青S . .",
        ". . 青白S 緑S 紫S 青S 青白S . .",
        ". . 緑S 紫S 青S 青白S 緑S . .",
        ". . 紫S 青S 青白S 緑S 紫S . .",
        ". . 青S 青白S 緑S 紫S 青S . .",
        ". . 青白S 緑S 紫S 青S 青白S . .",
        ". . 緑S 紫S 青S 青白S 緑S . .",
        ". . 紫S 青S 青白S 緑S 紫S . .",
        ". . 紫S 青S 青白S 緑S 紫S . .",
        ". . . . . . . . .",
        ". . . 赤L . 赤L . . .",
        ". . . . 赤L . . . .",
        ". . . 赤L . 赤L . . .",
        ". . . . 赤L . . . .",
    };
    std::vector<std::vector<std::string>> grid;
    for (const auto& r : rows) {
        std::vector<std::string> line;
        std::size_t start = 0;
        while (start <= r.size()) {
            std::size_t end = r.find(' ', start);
            if (end == std::string::npos) end = r.size();
            std::string tok = r.substr(start, end - start);
            line.push_back(tok == "." ? std::string() : tok);
            start = end + 1;
        }
        grid.push_back(line);
    }
    PatternSheet(wb.m_Writer, "G0_Bowling100", 25,
                 {"Lane1", "Lane1_1", "Lane2", "Lane2_2", "Lane3", "Lane3_2", "Lane4", "Lane4_2", "Lane5"}, grid);
    return wb;
}

Workbook StageWorkbook() {
    Workbook wb{"StageData.xlsx", {}};
    std::vector<std::string> header{"ItemNum"};
    // Gives C01 to C15, with the zero added below 10. ItemNum holds column 0, so a cell's number
    // is also its column index, and the comment follows in column 16.
    for (int i = 1; i <= 15; ++i) header.push_back((i < 10 ? "C0" : "C") + std::to_string(i));
    header.push_back("Cmt_3");
    // One floor of a building. Cells that are not listed stay blank, so only the occupied columns
    // need to be written down.
    struct Row {
        int items;
        std::map<int, std::string> cells;   // column 1..15 -> code
        std::string comment;
    };
    // A building per worksheet, top floor first; the first row without a
    // comment lies below the ground floor. ItemNum of the first three rows:
    // ladder, extinguisher and pickaxe panels.
    const std::vector<std::pair<std::string, std::vector<Row>>> stages = {
        {"Stage01_ThreeFloors",
         {
             {2, {{3, "FF"}, {8, "W"}, {12, "IP"}}, "3F: rescue on the roof side"},
             {1, {{1, "H"}, {5, "F"}, {7, "WU"}, {10, "IF"}, {14, "R"}}, "2F: fire behind a lifting wall"},
             {1, {{4, "W"}, {8, "R"}, {11, "IH"}, {15, "H"}}, "1F: start at C01, ladder up at C15"},
             {0, {}, ""},
         }},
        {"Stage02_FourFloors",
         {
             {3, {{2, "R"}, {6, "WU"}, {9, "FF"}, {13, "F"}}, "4F"},
             {2, {{1, "H"}, {4, "F"}, {8, "WD"}, {12, "IP"}}, "3F: the wall at C08 drops to 4F"},
             {1, {{5, "IF"}, {7, "W"}, {10, "R"}, {15, "H"}}, "2F"},
             {0, {{3, "IH"}, {6, "F"}, {9, "W"}, {14, "H"}}, "1F"},
             {0, {}, ""},
         }},
    };
    for (const auto& [name, rows] : stages) {
        auto& s = wb.m_Writer.AddSheet(name);
        Header(s, header, 6);
        // The comment column is widened after Header has set all columns to the narrow width.
        s.SetWidth(header.size() - 1, 36);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // ItemNum is stored even when it is 0, unlike the empty cells beside it.
            s.Set(r + 1, 0, double(rows[r].items), Style::Grid);
            for (int c = 1; c <= 15; ++c) {
                // Uses find, since the rows are const and a missing column is normal: it becomes a
                // blank bordered cell.
                auto it = rows[r].cells.find(c);
                s.Set(r + 1, std::size_t(c), it == rows[r].cells.end() ? XlsxWriter::Value() : it->second,
                      Style::Grid);
            }
            // An empty comment must become a blank cell, because a row without a comment marks the
            // end of the building. The closing row of each stage therefore holds just its 0.
            s.Set(r + 1, 16, rows[r].comment.empty() ? XlsxWriter::Value() : rows[r].comment, Style::Grid);
        }
    }
    return wb;
}

Workbook ExpWorkbook() {
    Workbook wb{"ExperienceData.xlsx", {}};
    auto& s = wb.m_Writer.AddSheet("Experience");
    Header(s, {"Id", "Name", "NeedExp"}, 12);
    // Rank n needs 100 n + 20 n^2: each rank takes a few stages more than the last.
    for (int n = 1; n <= 50; ++n) {
        // Padding to three digits turns 7 into 007, so the ids sort as text in the same order as
        // the ranks.
        std::string id = std::to_string(n);
        while (id.size() < 3) id.insert(id.begin(), '0');
        // Ranks start at 1 and the header fills row 0, so the rank is also the row number.
        s.Set(std::size_t(n), 0, "Exp_" + id);
        s.Set(std::size_t(n), 1, "Rank " + std::to_string(n));
        // Rank 1 needs 120, rank 2 needs 280 and rank 50 needs 55000. The step to the next rank
        // grows by 40 each time.
        s.Set(std::size_t(n), 2, double(100 * n + 20 * n * n));
    }
    return wb;
}

Workbook TextWorkbook() {
    Workbook wb{"TextListData.xlsx", {}};
    auto& s = wb.m_Writer.AddSheet("Text");
    Header(s, {"StringId", "Text_English", "Text_Japanese", "Comment"}, 24);
    // Both text columns hold whole sentences, so they are widened after the common width of 24 is
    // set.
    s.SetWidth(1, 60);
    s.SetWidth(2, 60);
    // Rows in StringId order: the game finds a text by its row.
    const std::vector<std::array<std::string, 4>> rows = {
        {"Btn_TermsOfUse", "Terms of Use", "利用規約", "button"},
        {"Btn_TermsPrivacyPolicy", "Privacy Policy", "プライバシーポリシー", "button"},
        {"Btn_AgreeAndAccept", "Agree and Start", "同意してはじめる", "button on the privacy screen"},
        {"Text_PrivacyPolicyTitle", "Privacy Policy", "プライバシーポリシー", "title of the privacy screen"},
        {"Text_PrivacyPolicyText",
         "Please read our Terms of Use and Privacy Policy.\nBy tapping the button below you agree to them.",
         "利用規約とプライバシーポリシーをお読みください。\n下のボタンをタップすると、同意したものとみなされます。",
         "body of the privacy screen"},
        {"Text_ConnectionError", "Connection error.\nPlease check your network and try again.",
         "通信エラーが発生しました。\n通信環境をご確認のうえ、もう一度お試しください。", ""},
        {"Text_Rank", "RANK", "ランク", "result screen"},
        {"Btn_Start", "START", "スタート", ""},
        {"Text_MaxCombo", "MAX COMBO", "最大コンボ", ""},
        {"Text_HighScore", "HIGH SCORE", "ハイスコア", ""},
        {"Text_Credit", "Credits", "クレジット", "options panel"},
        {"Text_NowLoading", "Now Loading...", "読み込み中...", ""},
        {"Text_Tips1_CorrectKey", "Tip: eat food to grow, then push past the thinner runners!",
         "ヒント：食べて大きくなり、細いランナーを押しのけよう！", "loading tip"},
        {"Text_Tips2_UnlockSkin", "Tip: clear stages to unlock new outfits.",
         "ヒント：ステージをクリアすると新しい衣装が手に入ります。", "loading tip"},
        {"Text_Tips3_Fever", "Tip: roll through the glass walls on the slope for a better grade!",
         "ヒント：坂のガラスを割って進むと評価が上がります！", "loading tip"},
        {"Text_Result", "RESULT", "リザルト", ""},
        {"Text_Scratch", "SCRATCH", "スクラッチ", ""},
        {"Text_Fever", "FEVER!", "フィーバー！", ""},
    };
    // Empty strings are not stored at all, which here affects only missing comments. Row positions
    // do not change, because r counts the entries and not the cells written.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 4; ++c)
            if (!rows[r][c].empty()) s.Set(r + 1, c, rows[r][c]);
    return wb;
}

Workbook AudioWorkbook() {
    Workbook wb{"AudioData.xlsx", {}};
    auto& s = wb.m_Writer.AddSheet("Audio");
    Header(s, {"Id", "Name", "Prio", "FilePath_JP", "FilePath_EN"}, 18);
    // The same list that AudioEntries gives to other callers fills the sheet, so ids and paths are
    // kept in one place.
    const auto& entries = AudioEntries();
    for (std::size_t r = 0; r < entries.size(); ++r) {
        s.Set(r + 1, 0, entries[r].m_Id);
        s.Set(r + 1, 1, entries[r].m_Name);
        s.Set(r + 1, 2, double(entries[r].m_Prio));
        // Both language columns get the same path, as an entry has only one.
        s.Set(r + 1, 3, entries[r].m_Path);
        s.Set(r + 1, 4, entries[r].m_Path);
    }
    return wb;
}

} // namespace

const std::vector<ClipEntry>& AudioEntries() {
    // Priority: smaller is more important (0 to 256; 256 never takes a busy channel).
    static const std::vector<ClipEntry> entries = {
        // Music first: the clip pass loads in table order, and the title's is wanted first.
        {"BGM_Title", "bgm_title", 0, "Audio/BGM_Title"},
        {"BGM_Main", "bgm_main", 0, "Audio/BGM_Main"},
        {"SE_Button", "button", 64, "Audio/SE_Button"},
        {"SE_Clear", "clear", 32, "Audio/SE_Clear"},
        {"SE_Failed", "failed", 32, "Audio/SE_Failed"},
        {"SE_Eat", "eat", 128, "Audio/SE_Eat"},
        {"SE_Wall", "wall", 120, "Audio/SE_Wall"},
        {"SE_Glass", "glass", 96, "Audio/SE_Glass"},
        {"SE_Push", "push", 96, "Audio/SE_Push"},
        {"SE_BoutWin", "bout_win", 104, "Audio/SE_BoutWin"},
        {"SE_BoutLose", "bout_lose", 104, "Audio/SE_BoutLose"},
        {"SE_Throw", "throw", 80, "Audio/SE_Throw"},
        {"SE_Fall", "fall", 80, "Audio/SE_Fall"},
        {"SE_Land", "land", 80, "Audio/SE_Land"},
        {"SE_LandGreat", "land_great", 72, "Audio/SE_LandGreat"},
        {"SE_LandPerfect", "land_perfect", 64, "Audio/SE_LandPerfect"},
        {"SE_Pin", "pin", 112, "Audio/SE_Pin"},
        {"SE_Count", "count", 150, "Audio/SE_Count"},
    };
    return entries;
}

// Each call builds all the workbooks afresh and hands them over by value, so the caller may change
// or write them without affecting a later call.
std::vector<Workbook> BuildWorkbooks() {
    std::vector<Workbook> out;
    out.push_back(AudioWorkbook());
    out.push_back(EnemyWorkbook());
    out.push_back(FoodWorkbook());
    out.push_back(GoalWorkbook());
    out.push_back(StageWorkbook());
    out.push_back(ExpWorkbook());
    out.push_back(TextWorkbook());
    return out;
}

} // namespace contentgen
