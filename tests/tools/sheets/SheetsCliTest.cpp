// fitrun-sheets as the build runs it: a workbook that fits is written as its
// asset; one that does not fails with the reason and leaves no asset, so the
// build stops instead of keeping a stale one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/fixtures/sheets/SheetFixture.h"

namespace {

namespace fs = std::filesystem;

// status is the exit code of the tool, or -1 when it did not exit by itself, as after a signal.
// output holds stdout and stderr together.
struct CliRun {
    int status;
    std::string output;
};

CliRun Sheets(const std::string& args) {
    // One log per process: ctest runs the cases of this file side by side.
    const fs::path log = fs::temp_directory_path() / ("fitrun_sheets_cli_" + std::to_string(::getpid()) + ".log");
    // stderr is redirected after stdout, so both streams end in the log. The shell splits args at
    // spaces, so the paths passed in must not contain any.
    const std::string cmd = std::string(FITRUN_SHEETS_EXE) + " " + args + " >" + log.string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    // std::system returns a wait status, not the exit code: with Linux's encoding an exit code of
    // 2 arrives as 512 and has to be decoded before it can be compared.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ss.str()};
}

class SheetsCli : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("fitrun_sheets_cli_" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // Replaces an existing file of the same name. The temporary stream closes at the end of its
    // statement, so the bytes are on disk before the tool runs.
    std::string Write(const std::string& name, const std::vector<fixture::SheetRows>& sheets) {
        const fs::path p = m_Dir / name;
        std::ofstream(p, std::ios::binary) << fixture::WorkbookBytes(sheets);
        return p.string();
    }

    fs::path m_Dir;
};

TEST_F(SheetsCli, ImportWritesTheAssetAndFailureLeavesNone) {
    const std::string good = Write("FoodSetListData.xlsx",
                                   {fixture::LaneSheet("F", 15, fixture::FiveLanes, fixture::Rows(10, {{"食"}}))});
    // SetUp makes only m_Dir, so gen/_GameData does not exist yet and the import has to create it.
    const std::string out = (m_Dir / "gen/_GameData/FoodSetListData.json").string();
    CliRun ok = Sheets("import " + good + " " + out);
    EXPECT_EQ(ok.status, 0) << ok.output;
    // Fatal on purpose: without an asset here, the check at the end that it is gone would prove
    // nothing.
    ASSERT_TRUE(fs::exists(out));

    // The same path, now a sheet too short: the old asset must go.
    const std::string bad = Write("FoodSetListData.xlsx",
                                  {fixture::LaneSheet("F", 15, fixture::FiveLanes, fixture::Rows(4, {{"食"}}))});
    CliRun fail = Sheets("import " + bad + " " + out);
    EXPECT_EQ(fail.status, 1);
    EXPECT_NE(fail.output.find("error: " + bad + ": sheet 'F', cell A6"), std::string::npos) << fail.output;
    EXPECT_NE(fail.output.find("import failed, no asset written"), std::string::npos) << fail.output;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(SheetsCli, TableComesFromTheFileNameUnlessGiven) {
    const std::string wb = Write("Levels.xlsx", {{"E", {{fixture::Value("Id"), fixture::Value("Name"),
                                                        fixture::Value("NeedExp")}}}});
    // Both imports read the same workbook, so the file name alone decides that the first one
    // fails.
    CliRun unknown = Sheets("import " + wb + " " + (m_Dir / "a.json").string());
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("no table is named \"Levels\""), std::string::npos) << unknown.output;
    CliRun given = Sheets("import " + wb + " " + (m_Dir / "a.json").string() + " --table ExperienceData");
    EXPECT_EQ(given.status, 0) << given.output;
    // The dump reads the asset just written, which shows that a sheet with only a heading row
    // imports as a table of no rows.
    CliRun dump = Sheets("dump " + (m_Dir / "a.json").string() + " --table ExperienceData");
    EXPECT_EQ(dump.status, 0) << dump.output;
    EXPECT_NE(dump.output.find("== sheet 0 'E', 0 rows"), std::string::npos) << dump.output;
}

TEST_F(SheetsCli, UnreadableInputsFail) {
    std::ofstream(m_Dir / "AudioData.xlsx") << "not a workbook";
    CliRun r = Sheets("import " + (m_Dir / "AudioData.xlsx").string() + " " + (m_Dir / "o.json").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("not a zip archive"), std::string::npos) << r.output;
    // A command line without its paths exits with 2, which tells it apart from the 1 of an import
    // that failed.
    CliRun usage = Sheets("import");
    EXPECT_EQ(usage.status, 2);
}

} // namespace
