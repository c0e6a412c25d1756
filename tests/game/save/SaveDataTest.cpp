/*
 * Exercises saving, loading and deleting the save file through SaveDataManager and SaveData,
 * against real files. The fixture gives each test its own folder and an unloaded record, so the
 * first access loads from disk; tests place bytes, act, and then compare the file, the record and
 * the captured log. Failures are provoked by arming AtomicFileWriter, by lowering the file size
 * limit, or by holding the data folder's lock through a second descriptor. The record and an armed
 * failure belong to the process and not to one test object, so the resets and the order of steps
 * matter.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/save/AtomicFileWriter.h"
#include "game/save/DataFolderLock.h"
#include "game/save/SaveData.h"
#include "game/save/SaveDataManager.h"
#include "game/save/SaveFileFormat.h"
#include "tests/support/WholeFile.h"

using namespace game;

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

// Readable failures: the record as it would be saved.
void PrintTo(const SaveData& d, std::ostream* os) { *os << eng::ToJson(d); }

namespace {

// The fresh record once the start-up load has stamped the version.
const std::string FreshText =
    R"({"m_VersionId":"0.0.1","m_IsAgreeAndAccept":false,"m_IsPlayTutorial":false,"m_InterstitialCount":0,)"
    R"("m_PlayerRank":0,"m_PlayerExp":0,"m_GamePlayCount":0,"m_HaveCoin":0,"m_IsEnableVibration":true,)"
    R"("m_IsViewReview":false,"m_ReviewCount":0})";

// Changes the first match only. A pattern that is not found fails the test but still returns the
// string, unchanged, so a row built on a misspelt member name cannot go unnoticed and the
// remaining rows still run.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Temporaries of the save file left in its folder.
int TempFilesIn(const fs::path& folder) {
    int n = 0;
    // With the error code, a folder that does not exist gives an empty range, so the count is 0
    // instead of an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().string().starts_with("SaveData.json.tmp")) ++n;
    return n;
}

// Each test runs as a new process would: its own persistent data folder, no
// record loaded, no paths computed yet.
class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and tmpl holds the
        // real folder name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "fitrun-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_Root = tmpl;
        eng::DataPath::SetPersistent(m_Root.string());
        eng::Log::SetQuiet(true);
        SaveData::ResetForTesting();
        // Clears a failure armed by an earlier test that ended before a write used it up;
        // otherwise the first Save() of this test would fail.
        AtomicFileWriter::FailNextWriteAt(AtomicFileWriter::Step::None);
    }
    void TearDown() override {
        SaveData::ResetForTesting();
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }

    fs::path Folder() const { return m_Root / "Database"; }
    fs::path File() const { return Folder() / "SaveData.json"; }
    std::string FilePath() const { return File().string(); }

    // Writes bytes as the save file and loads it as the first access of a process does.
    const SaveData& LoadFrom(const std::string& bytes) {
        WriteAll(File(), bytes);
        // The reset has to come before Instance(): once a record is loaded, later accesses do not
        // look at the file again and the new bytes would be missed.
        SaveData::ResetForTesting();
        return SaveData::Instance();
    }

    fs::path m_Root;
    eng::LogCapture m_Log;
};

TEST_F(SaveDataTest, FirstStartSavesTheFreshRecordByteForByte) {
    EXPECT_FALSE(SaveDataManager::IsExist());
    EXPECT_TRUE(SaveDataManager::IsEnableVibration());
    EXPECT_EQ(SaveDataManager::VersionId(), "");
    EXPECT_TRUE(m_Log.Contains("セーブデータファイルが存在しません"));
    EXPECT_FALSE(fs::exists(Folder())) << "loading alone must not write anything";

    // Up to here the version in memory is empty. Stamping it is what makes the record equal to
    // FreshText, the text expected in the file.
    SaveDataManager::SetVersionId(SaveDataManager::SaveVersionId);
    EXPECT_TRUE(SaveDataManager::Save());

    EXPECT_EQ(SaveData::FilePath(), m_Root.string() + "/Database/SaveData.json");
    // The prefix expected below depends on this size. The length is stored seven bits at a time,
    // low bits first, with the top bit set while another byte follows: 235 = 107 + 1 * 128, so the
    // bytes are 0x6B | 0x80 = 0xEB and then 0x01.
    ASSERT_EQ(FreshText.size(), 235u);
    EXPECT_EQ(ReadAll(File()), std::string("\xEB\x01") + FreshText);
    EXPECT_TRUE(m_Log.Contains("セーブデータファイルを保存しました：" + FilePath()));
    EXPECT_EQ(TempFilesIn(Folder()), 0);
}

TEST_F(SaveDataTest, EveryFieldRoundTrips) {
    struct Row {
        const char* name;
        std::function<void(SaveData&)> change;
    };
    // The version in the last row mixes a quote, a backslash, control characters and two-, three-
    // and four-byte UTF-8 sequences, so escaped and multi-byte text both have to survive the trip.
    const Row rows[] = {
        {"every field away from its default",
         [](SaveData& d) {
             d.m_VersionId = "0.0.1";
             d.m_IsAgreeAndAccept = true;
             d.m_IsPlayTutorial = true;
             d.m_InterstitialCount = 1;
             d.m_PlayerRank = 2;
             d.m_PlayerExp = 3;
             d.m_GamePlayCount = 4;
             d.m_HaveCoin = 5;
             d.m_IsEnableVibration = false;
             d.m_IsViewReview = true;
             d.m_ReviewCount = 6;
         }},
        // Distinct values per field catch two fields written under each other's names.
        {"integers at the top of their range",
         [](SaveData& d) {
             d.m_InterstitialCount = INT_MAX;
             d.m_PlayerRank = INT_MAX - 1;
             d.m_PlayerExp = INT_MAX - 2;
             d.m_GamePlayCount = INT_MAX - 3;
             d.m_HaveCoin = INT_MAX - 4;
             d.m_ReviewCount = INT_MAX - 5;
         }},
        {"integers at the bottom of their range",
         [](SaveData& d) {
             d.m_InterstitialCount = INT_MIN;
             d.m_PlayerRank = INT_MIN + 1;
             d.m_PlayerExp = INT_MIN + 2;
             d.m_GamePlayCount = INT_MIN + 3;
             d.m_HaveCoin = INT_MIN + 4;
             d.m_ReviewCount = -1;
         }},
        {"a version that needs escaping",
         [](SaveData& d) { d.m_VersionId = "q\"b\\s/\n\t\x01 \xC3\xA9 \xE3\x81\x82 \xF0\x9F\x8F\x83"; }},
    };
    for (const Row& r : rows) {
        // The file goes before the reset, or Instance() would load the previous row's record. The
        // second row leaves the bool fields alone, so it would inherit m_IsAgreeAndAccept as true
        // from the first row and differ from expected.
        fs::remove(File());
        SaveData::ResetForTesting();
        SaveData expected;
        r.change(expected);
        r.change(SaveData::Instance());
        ASSERT_TRUE(SaveDataManager::Save()) << r.name;
        // Dropping the record makes the comparison use what was read back from the file, not the
        // object that was just saved.
        SaveData::ResetForTesting();
        EXPECT_EQ(SaveData::Instance(), expected) << r.name << "\n" << ReadAll(File());
    }
}

TEST_F(SaveDataTest, FirstAccessReadsTheFileOnceAndLaterAccessesDoNot) {
    WriteAll(File(), SaveFileFormat::Encode(Replace(FreshText, "\"m_HaveCoin\":0", "\"m_HaveCoin\":77")));
    m_Log.Clear();
    EXPECT_EQ(SaveDataManager::HaveCoin(), 77);
    EXPECT_EQ(SaveDataManager::VersionId(), "0.0.1");
    // The file still says 77, so a second read on a later access would bring back 77 in place of
    // 78.
    SaveDataManager::SetHaveCoin(78);
    EXPECT_EQ(SaveDataManager::HaveCoin(), 78);
    const std::string seen = "セーブデータファイルは存在します：" + FilePath();
    // Searching again from just past the first hit shows that the line logged by a load appears
    // once.
    std::size_t first = m_Log.Text().find(seen);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(m_Log.Text().find(seen, first + 1), std::string::npos) << m_Log.Text();
}

TEST_F(SaveDataTest, BadFilesGiveAFreshRecordAndAreKept) {
    // A well-formed file for comparison: two prefix bytes and 235 bytes of text. Its first 120
    // bytes therefore hold 118 bytes of text, the number that the reason for the cut file has to
    // give.
    const std::string fresh = SaveFileFormat::Encode(FreshText);
    struct Row {
        const char* fault;
        std::string bytes;
        const char* reason;   // part of the logged reason
    };
    // A prefix byte with its top bit set promises another byte, so a lone 0xEB is incomplete. Rows
    // that damage the text itself go through Encode(), so their prefix matches and the fault is
    // met in the text. 2147483648 is one past INT_MAX and is reported as out of range, while
    // 99999999999999999999 does not even fit 64 bits and is reported as not being an integer.
    const Row rows[] = {
        // Damage to the frame around the text.
        {"empty file", "", "the file is empty"},
        {"cut inside the prefix", "\xEB", "ends inside its length prefix"},
        {"prefix longer than five bytes", "\xFF\xFF\xFF\xFF\xFF\x01" + FreshText, "runs past 5 bytes"},
        {"cut while the text was written", fresh.substr(0, 120), "says 235 bytes but only 118 follow"},
        {"length beyond the file", "\xEC\x01" + FreshText, "says 236 bytes but only 235 follow"},
        {"text without its prefix", FreshText, "not JSON"},   // '{' reads as length 123
        {"zero-length text", std::string(1, '\0'), "not JSON"},
        // Text that is not UTF-8 JSON.
        {"invalid UTF-8 in a string", SaveFileFormat::Encode(Replace(FreshText, "0.0.1", "0.0.\xC3")),
         "not valid UTF-8"},
        {"overlong UTF-8", SaveFileFormat::Encode(Replace(FreshText, "0.0.1", "\xC0\xAE")), "not valid UTF-8"},
        {"UTF-16 surrogate in UTF-8", SaveFileFormat::Encode(Replace(FreshText, "0.0.1", "\xED\xA0\x80")),
         "not valid UTF-8"},
        {"byte-order mark", SaveFileFormat::Encode("\xEF\xBB\xBF" + FreshText), "not JSON"},
        {"JSON cut short", SaveFileFormat::Encode(FreshText.substr(0, 234)), "not JSON"},
        {"trailing comma", SaveFileFormat::Encode(Replace(FreshText, "0}", "0,}")), "not JSON"},
        {"escaped lone surrogate", SaveFileFormat::Encode(Replace(FreshText, "0.0.1", "\\ud800")), "not JSON"},
        // JSON of the wrong shape.
        {"an array", SaveFileFormat::Encode("[" + FreshText + "]"), "a JSON array, not an object"},
        {"a string", SaveFileFormat::Encode("\"0.0.1\""), "a JSON string, not an object"},
        {"null", SaveFileFormat::Encode("null"), "a JSON null, not an object"},
        {"empty object", SaveFileFormat::Encode("{}"), "m_VersionId: missing"},
        {"missing member", SaveFileFormat::Encode(Replace(FreshText, ",\"m_ReviewCount\":0", "")),
         "m_ReviewCount: missing"},
        {"bool written as a number",
         SaveFileFormat::Encode(Replace(FreshText, "\"m_IsEnableVibration\":true", "\"m_IsEnableVibration\":1")),
         "m_IsEnableVibration: expected bool, found number"},
        {"integer written as a string",
         SaveFileFormat::Encode(Replace(FreshText, "\"m_HaveCoin\":0", "\"m_HaveCoin\":\"0\"")),
         "m_HaveCoin: expected integer, found string"},
        {"integer with a fraction",
         SaveFileFormat::Encode(Replace(FreshText, "\"m_HaveCoin\":0", "\"m_HaveCoin\":1.5")),
         "m_HaveCoin: expected integer, found number"},
        {"integer in exponent form",
         SaveFileFormat::Encode(Replace(FreshText, "\"m_HaveCoin\":0", "\"m_HaveCoin\":1e3")),
         "m_HaveCoin: expected integer, found number"},
        {"integer above 32 bits",
         SaveFileFormat::Encode(Replace(FreshText, "\"m_HaveCoin\":0", "\"m_HaveCoin\":2147483648")),
         "m_HaveCoin: 2147483648 is out of range"},
        {"integer below 32 bits",
         SaveFileFormat::Encode(Replace(FreshText, "\"m_PlayerExp\":0", "\"m_PlayerExp\":-2147483649")),
         "m_PlayerExp: -2147483649 is out of range"},
        {"integer beyond 64 bits",
         SaveFileFormat::Encode(Replace(FreshText, "\"m_PlayerRank\":0", "\"m_PlayerRank\":99999999999999999999")),
         "m_PlayerRank: expected integer"},
        {"string written as null",
         SaveFileFormat::Encode(Replace(FreshText, "\"0.0.1\"", "null")), "m_VersionId: expected string, found null"},
        {"nested object for a field",
         SaveFileFormat::Encode(Replace(FreshText, "\"m_ReviewCount\":0", "\"m_ReviewCount\":{}")),
         "m_ReviewCount: expected integer, found object"},
    };
    for (const Row& r : rows) {
        m_Log.Clear();
        const SaveData& loaded = LoadFrom(r.bytes);
        // One unreadable member drops the whole record: when only m_HaveCoin is wrong, the version
        // "0.0.1" beside it is not kept either, because a default SaveData has an empty version.
        EXPECT_EQ(loaded, SaveData()) << r.fault;
        EXPECT_TRUE(m_Log.Contains("セーブデータファイルは存在します：" + FilePath())) << r.fault;
        EXPECT_TRUE(m_Log.Contains("セーブデータファイルが不正です：" + FilePath())) << r.fault;
        EXPECT_TRUE(m_Log.Contains(r.reason)) << r.fault << "\n" << m_Log.Text();
        // The ".bad" file is not removed between rows, so equal bytes here also show that each
        // rejected file replaces the copy of the one before it.
        EXPECT_EQ(ReadAll(FilePath() + ".bad"), r.bytes) << r.fault;
        EXPECT_EQ(ReadAll(File()), r.bytes) << r.fault << ": loading must not touch the file";
    }
}

TEST_F(SaveDataTest, HarmlessOddFilesStillLoad) {
    struct Row {
        const char* oddity;
        std::string bytes;
        const char* warning;   // nullptr: loads silently
    };
    // 12 coins differ from the default of 0, so the checks below can tell a loaded file from a
    // fresh record.
    const std::string coins = Replace(FreshText, "\"m_HaveCoin\":0", "\"m_HaveCoin\":12");
    // The length prefix, not the end of the file, marks where the text stops, so the three extra
    // bytes are reported but do not spoil the JSON. In the last row Replace() alters just the
    // first comma and the first colon, which is enough to put whitespace between tokens.
    const Row rows[] = {
        {"stray bytes after the text", SaveFileFormat::Encode(coins) + "xyz", "3 stray bytes after the text"},
        {"unknown member", SaveFileFormat::Encode(Replace(coins, "{", "{\"m_Later\":[1,2],")),
         "1 unknown member ignored: \"m_Later\""},
        {"members in another order",
         SaveFileFormat::Encode(Replace(Replace(coins, "\"m_VersionId\":\"0.0.1\",", ""), "}",
                                        ",\"m_VersionId\":\"0.0.1\"}")),
         nullptr},
        {"spaces and line breaks", SaveFileFormat::Encode(Replace(Replace(coins, ",", ",\n  "), ":", ": ")), nullptr},
    };
    for (const Row& r : rows) {
        m_Log.Clear();
        const SaveData& loaded = LoadFrom(r.bytes);
        EXPECT_EQ(loaded.m_HaveCoin, 12) << r.oddity;
        EXPECT_EQ(loaded.m_VersionId, "0.0.1") << r.oddity;
        EXPECT_FALSE(m_Log.Contains("セーブデータファイルが不正です")) << r.oddity;
        if (r.warning) {
            EXPECT_TRUE(m_Log.Contains(r.warning)) << r.oddity << "\n" << m_Log.Text();
        } else {
            EXPECT_EQ(m_Log.Warnings(), 0) << r.oddity << "\n" << m_Log.Text();
        }
    }
}

TEST_F(SaveDataTest, SavingRecreatesMissingFolders) {
    struct Row {
        const char* removed;
        fs::path folder;
    };
    const Row rows[] = {
        {"the Database folder", Folder()},
        {"the whole persistent data folder", m_Root},
    };
    for (const Row& r : rows) {
        SaveDataManager::SetVersionId("0.0.1");
        ASSERT_TRUE(SaveDataManager::Save()) << r.removed;
        // The folder disappears after a successful save, so the next Save() has to make it again
        // and cannot rely on having made it once.
        fs::remove_all(r.folder);
        SaveDataManager::SetGamePlayCount(9);
        EXPECT_TRUE(SaveDataManager::Save()) << r.removed;
        EXPECT_EQ(ReadAll(File()), SaveFileFormat::Encode(Replace(FreshText, "\"m_GamePlayCount\":0",
                                                                  "\"m_GamePlayCount\":9")))
            << r.removed;
        // The record is not reset between rows, so the count is put back to 0 by hand for the next
        // one.
        SaveDataManager::SetGamePlayCount(0);
    }
}

TEST_F(SaveDataTest, LoadDiscardsUnsavedChanges) {
    SaveDataManager::SetVersionId("0.0.1");
    SaveDataManager::SetPlayerRank(3);
    ASSERT_TRUE(SaveDataManager::Save());
    SaveData& held = SaveData::Instance();

    SaveDataManager::SetPlayerRank(4);
    // A second changed field, saved earlier with its default of true, shows that Load() restores
    // more than the rank.
    SaveDataManager::SetIsEnableVibration(false);
    SaveDataManager::Load();
    EXPECT_EQ(SaveDataManager::PlayerRank(), 3);
    EXPECT_TRUE(SaveDataManager::IsEnableVibration());
    EXPECT_EQ(&held, &SaveData::Instance()) << "a reference taken before Load must stay usable";

    // With the file gone, Load still replaces the record: with a fresh one.
    fs::remove(File());
    SaveDataManager::Load();
    // A record left over from before would still show rank 3 and version "0.0.1".
    EXPECT_EQ(SaveData::Instance(), SaveData());
}

// Lowers the process's file size limit for one scope (a write past it fails
// with EFBIG, as on a full disk, once SIGXFSZ no longer kills the process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        // Starting from the saved limits changes the soft limit alone. A lowered hard limit could
        // not be raised again by an unprivileged process, and the destructor could not restore it.
        rlimit low = m_Saved;
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_Saved); }

private:
    rlimit m_Saved{};
};

TEST_F(SaveDataTest, AFailedSaveKeepsThePreviousFileAndTheRecord) {
    using Step = AtomicFileWriter::Step;
    struct Row {
        const char* failure;
        std::function<void()> arrange;
        const char* reason;
        const char* previous;   // what the message says of the file already there
    };
    // Declared outside the rows because a lambda fills it by reference and the limit has to
    // outlast that call: it stays in force through the failing Save() until limit.reset().
    std::unique_ptr<FileSizeLimit> limit;
    const Row rows[] = {
        {"temporary file cannot be created", [] { AtomicFileWriter::FailNextWriteAt(Step::Open); }, "could not create",
         "the previous file is unchanged"},
        {"write refused", [] { AtomicFileWriter::FailNextWriteAt(Step::Write); }, "could not write",
         "the previous file is unchanged"},
        {"flush refused", [] { AtomicFileWriter::FailNextWriteAt(Step::Flush); }, "could not flush",
         "the previous file is unchanged"},
        {"rename refused", [] { AtomicFileWriter::FailNextWriteAt(Step::Rename); }, "could not rename",
         "the previous file is unchanged"},
        // The write path reached through the system itself: a file size limit
        // (which by default kills the process with SIGXFSZ) fails like a full disk.
        {"file size limit", [&] { limit = std::make_unique<FileSizeLimit>(64); }, "File too large",
         "the previous file is unchanged"},
        {"rename refused after another writer replaced the file",
         [&] {
             // The callback runs after the temporary is made and before the rename, so the save
             // finds other bytes under the final name than when it began. With the rename then
             // refused, the message must not claim that the previous file is unchanged.
             AtomicFileWriter::RunBeforeNextRename([&] { WriteAll(File(), "someone else's bytes"); });
             AtomicFileWriter::FailNextWriteAt(Step::Rename);
         },
         "could not rename", "the file was replaced by another writer meanwhile"},
    };
    for (const Row& r : rows) {
        SaveData::ResetForTesting();
        // The file may still hold the 20 coins of the previous row. Saving 10 first gives this row
        // a known previous file that differs from the 20 the failing save tries to write.
        SaveDataManager::SetVersionId("0.0.1");
        SaveDataManager::SetHaveCoin(10);
        ASSERT_TRUE(SaveDataManager::Save()) << r.failure;
        std::string before = ReadAll(File());

        SaveDataManager::SetHaveCoin(20);
        r.arrange();
        m_Log.Clear();
        EXPECT_FALSE(SaveDataManager::Save()) << r.failure;
        // The limit must be lifted before the retry below, since 64 bytes are too few for a record
        // of more than 200. In rows that set no limit the pointer is empty and this does nothing.
        limit.reset();
        // In that row the callback, not the game, wrote the file last, so its bytes are the ones
        // that have to survive the refused rename.
        if (std::string(r.previous).find("another writer") != std::string::npos) before = "someone else's bytes";
        EXPECT_EQ(ReadAll(File()), before) << r.failure;
        EXPECT_EQ(TempFilesIn(Folder()), 0) << r.failure << ": temporary left behind";
        EXPECT_TRUE(m_Log.Contains("save failed")) << r.failure;
        EXPECT_TRUE(m_Log.Contains(r.reason)) << r.failure << "\n" << m_Log.Text();
        EXPECT_TRUE(m_Log.Contains(r.previous)) << r.failure << "\n" << m_Log.Text();
        EXPECT_FALSE(m_Log.Contains("セーブデータファイルを保存しました")) << r.failure;
        EXPECT_EQ(SaveDataManager::HaveCoin(), 20) << r.failure;

        // Once the cause is gone the next save point writes the record.
        EXPECT_TRUE(SaveDataManager::Save()) << r.failure;
        // Without this reset the 20 would come from memory and prove nothing about the file
        // written by the retry.
        SaveData::ResetForTesting();
        EXPECT_EQ(SaveDataManager::HaveCoin(), 20) << r.failure;
    }
}

TEST_F(SaveDataTest, AFailedFirstSaveSaysThereIsNoPreviousFile) {
    // The refusal comes at the rename, after the temporary has been written, so the absent save
    // file shows that nothing appears under the final name before that step.
    AtomicFileWriter::FailNextWriteAt(AtomicFileWriter::Step::Rename);
    EXPECT_FALSE(SaveDataManager::Save());
    EXPECT_TRUE(m_Log.Contains("there is no previous save file")) << m_Log.Text();
    EXPECT_FALSE(m_Log.Contains("unchanged")) << m_Log.Text();
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SaveDataTest, NamesPlantedWhereTemporariesGoAreNeitherFollowedNorTouched) {
    // Every write makes its own temporary exclusively: a link to a full disk
    // or a folder at the names a writer might pick is skipped, not used.
    fs::create_directories(Folder());
    const std::string base = AtomicFileWriter::TempPathFor(FilePath());
    // On Linux each write to /dev/full fails with ENOSPC. A save that followed one of these links
    // would fail, so a successful one shows that they were passed over.
    fs::create_symlink("/dev/full", base);
    fs::create_directory(base + "." + std::to_string(::getpid()) + ".1");
    for (int i = 2; i <= 4; ++i) fs::create_symlink("/dev/full", base + "." + std::to_string(::getpid()) + "." + std::to_string(i));
    SaveDataManager::SetVersionId("0.0.1");
    SaveDataManager::SetHaveCoin(7);
    EXPECT_TRUE(SaveDataManager::Save()) << m_Log.Text();
    SaveData::ResetForTesting();
    EXPECT_EQ(SaveDataManager::HaveCoin(), 7);
    EXPECT_TRUE(fs::is_symlink(base));
    EXPECT_TRUE(fs::is_directory(base + "." + std::to_string(::getpid()) + ".1"));
}

TEST_F(SaveDataTest, FoldersMadeForTheFirstSaveAreFlushedInTheirParents) {
    // With the root gone, the save has to make two folders. A new directory entry is sure to
    // survive a power cut only once the folder holding it has been flushed, so each new folder
    // needs a sync of its parent.
    fs::remove_all(m_Root);
    std::vector<std::string> synced;
    AtomicFileWriter::WatchFolderSyncs([&](const std::string& f) { synced.push_back(fs::path(f).lexically_normal().string()); });
    SaveDataManager::SetVersionId("0.0.1");
    const bool saved = SaveDataManager::Save();
    // The watcher refers to the local vector, so it is removed before the assertion, which can
    // leave the test early and would leave the callback pointing at a dead object.
    AtomicFileWriter::WatchFolderSyncs(nullptr);
    ASSERT_TRUE(saved);
    auto has = [&](const fs::path& f) {
        return std::find(synced.begin(), synced.end(), f.lexically_normal().string()) != synced.end();
    };
    EXPECT_TRUE(has(m_Root.parent_path())) << "the data folder's entry";
    EXPECT_TRUE(has(m_Root)) << "the Database folder's entry";
    EXPECT_TRUE(has(Folder())) << "the file's entry";
}

TEST_F(SaveDataTest, OnlyTheGameThatOwnsTheDataFolderSaves) {
    // Another game holding the folder's lock (a second open file is a second
    // holder for flock, as another process would be).
    fs::create_directories(m_Root);
    const std::string lockPath = DataFolderLock::LockPathFor(m_Root.string());
    // The lock has to be held before the first access to the record, because that access is where
    // the game tries to take the folder. The access below already logs the refusal, well before a
    // save is asked for.
    int other = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // The expected message takes the holder's pid from the text of the lock file, which is how
    // 4242 gets into it.
    ASSERT_EQ(::pwrite(other, "4242\n", 5, 0), 5);
    WriteAll(File(), SaveFileFormat::Encode(Replace(FreshText, "\"m_HaveCoin\":0", "\"m_HaveCoin\":50")));
    const std::string before = ReadAll(File());

    EXPECT_EQ(SaveDataManager::HaveCoin(), 50) << "reading still works";
    EXPECT_TRUE(m_Log.Contains("is in use by another running game (pid 4242); this run does not save")) << m_Log.Text();
    SaveDataManager::SetHaveCoin(51);
    EXPECT_FALSE(SaveDataManager::Save());
    EXPECT_EQ(ReadAll(File()), before);
    // The refusal holds for the whole run, even once the other game has gone:
    // this run's record may be older than what the other one saved.
    ::close(other);
    EXPECT_FALSE(SaveDataManager::Save());
    EXPECT_EQ(ReadAll(File()), before);
}

TEST_F(SaveDataTest, ASaveFilePastItsLimitIsRefusedUnreadNamingTheLimit) {
    WriteAll(File(), "");
    // One byte past the limit is the smallest size that has to be refused. Growing an empty file
    // avoids writing megabytes by hand; the added bytes read as zeros.
    fs::resize_file(File(), SaveFileStore::MaxFileBytes + 1);
    EXPECT_EQ(SaveData::Instance(), SaveData());
    EXPECT_TRUE(m_Log.Contains("past the 4 MiB limit for a save file")) << m_Log.Text();
    EXPECT_TRUE(fs::exists(FilePath() + ".bad"));
}

TEST_F(SaveDataTest, SaveFailsCleanlyWhenTheFolderCannotBeMade) {
    WriteAll(m_Root / "placeholder", "");
    // A plain file under the folder's name blocks its creation whatever rights the test runs with;
    // taking away write permission would not stop root.
    fs::rename(m_Root / "placeholder", Folder());   // a file named Database
    SaveDataManager::SetHaveCoin(5);
    EXPECT_FALSE(SaveDataManager::Save());
    EXPECT_TRUE(m_Log.Contains("save failed: could not create the folder " + Folder().string() + "/"));
    EXPECT_EQ(SaveDataManager::HaveCoin(), 5);
}

TEST_F(SaveDataTest, DeleteRemovesOnlyTheFile) {
    struct Row {
        const char* state;
        bool fileThere;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"no file", false, {"セーブデータファイルが存在しません"}},
        {"a saved file", true, {"セーブデータファイルを削除します", FilePath() + "を消去しました"}},
    };
    for (const Row& r : rows) {
        SaveData::ResetForTesting();
        fs::remove(File());
        // This is the first access after the reset, and the file is already gone, so both rows
        // start from the defaults with 3 coins.
        SaveDataManager::SetHaveCoin(3);
        if (r.fileThere) {
            ASSERT_TRUE(SaveDataManager::Save()) << r.state;
        }
        EXPECT_EQ(SaveDataManager::IsExist(), r.fileThere) << r.state;
        m_Log.Clear();
        SaveDataManager::Delete();
        for (const std::string& line : r.lines) EXPECT_TRUE(m_Log.Contains(line)) << r.state << ": " << line;
        // Deleting when there is no file counts as a normal outcome, so neither row may log a
        // warning or an error.
        EXPECT_EQ(m_Log.Warnings() + m_Log.Errors(), 0) << r.state;
        EXPECT_FALSE(SaveDataManager::IsExist()) << r.state;
        // The row without a file never saved, so the Database folder may not exist there; it is
        // required only where a save made it.
        EXPECT_TRUE(fs::is_directory(Folder()) || !r.fileThere) << r.state;
        EXPECT_EQ(SaveDataManager::HaveCoin(), 3) << r.state << ": the record in memory stays";
    }
}

TEST_F(SaveDataTest, AFolderInPlaceOfTheFileIsNoSaveFile) {
    // This makes a folder that is itself named SaveData.json.
    fs::create_directories(File());
    EXPECT_FALSE(SaveDataManager::IsExist());
    EXPECT_EQ(SaveData::Instance(), SaveData());
    EXPECT_TRUE(m_Log.Contains("セーブデータファイルが存在しません"));
    EXPECT_TRUE(m_Log.Contains(FilePath() + " is a directory, not a save file")) << m_Log.Text();
    // POSIX rename does not put a regular file in place of a directory, so the save has to report
    // failure and leave the folder standing.
    EXPECT_FALSE(SaveDataManager::Save());
    EXPECT_TRUE(fs::is_directory(File()));
}

} // namespace

namespace {

// Every entry under folder with its bytes ("name=bytes" lines, sorted).
std::string FolderState(const fs::path& folder) {
    // Directory iteration has no fixed order, so the lines are sorted to make two snapshots of the
    // same content compare equal. Folders are listed as "<dir>", so an added empty folder shows up
    // as a difference too.
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        lines.push_back(fs::relative(e.path(), folder).string() + "=" + (e.is_regular_file() ? ReadAll(e.path()) : "<dir>"));
    std::sort(lines.begin(), lines.end());
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Another game holding the data folder's lock while it lives (a second open
// file is a second holder for flock, as another process would be).
class OtherGame {
public:
    explicit OtherGame(const fs::path& root) {
        // The lock file can only be created in a folder that exists, and a caller may have just
        // written to or removed the root.
        fs::create_directories(root);
        m_Fd = ::open(DataFolderLock::LockPathFor(root.string()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(m_Fd, 0);
        EXPECT_EQ(::flock(m_Fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(::pwrite(m_Fd, "4242\n", 5, 0), 5);
    }
    // The lock belongs to the open file, so closing its only descriptor releases it. In a loop
    // this happens at the end of each pass, before the next row clears the folder.
    ~OtherGame() { ::close(m_Fd); }

private:
    int m_Fd = -1;
};

} // namespace

TEST_F(SaveDataTest, AGameRefusedTheDataFolderChangesNothingInIt) {
    struct Row {
        const char* what;
        std::string file;
        std::function<void()> act;
        const char* says;
    };
    const Row rows[] = {
        {"delete", SaveFileFormat::Encode(FreshText), [] { SaveDataManager::Delete(); },
         "not deleted: another running game owns "},
        {"a rejected file is not copied", "not a save file", [] { SaveData::Instance(); },
         "(no copy kept: another running game owns "},
        {"a stale temporary stays", SaveFileFormat::Encode(FreshText), [] { SaveData::Instance(); }, nullptr},
    };
    for (const Row& r : rows) {
        fs::remove_all(m_Root);
        SaveData::ResetForTesting();
        WriteAll(File(), r.file);
        WriteAll(Folder() / "SaveData.json.tmp.999999.1", "cut short");
        // The lock is taken before the row touches the record, because ownership is settled at the
        // first access. The snapshot comes after it, since opening the lock creates a file and the
        // pid is written into it, which would otherwise look like a change made by the game.
        OtherGame other(m_Root);
        const std::string before = FolderState(m_Root);
        m_Log.Clear();
        r.act();
        // After the row's own action each row also tries to delete and to save, so the snapshot
        // comparison covers both of these for a game that was refused the folder.
        SaveDataManager::Delete();
        SaveDataManager::Save();
        EXPECT_EQ(FolderState(m_Root), before) << r.what;
        if (r.says) {
            EXPECT_TRUE(m_Log.Contains(r.says)) << r.what << ": " << m_Log.Text();
        }
    }
}

TEST_F(SaveDataTest, TemporariesOfEarlierWritersGoWhenTheFolderIsTaken) {
    // The pid in the name tells whose temporary it is. This one carries the running process's pid
    // and could be a write still under way, so it has to stay. The three others go, even the one
    // with no number in its name, which takes the count from 4 to 1.
    const std::string mine = "SaveData.json.tmp." + std::to_string(::getpid()) + ".99";
    for (const char* name : {"SaveData.json.tmp.1.1", "SaveData.json.tmp.999999.12", "SaveData.json.tmp.x"})
        WriteAll(Folder() / name, "cut short");
    WriteAll(Folder() / mine, "a write of this process");
    // TempFilesIn() does not count this name, as it belongs to a different record, so its survival
    // is checked on its own below.
    WriteAll(Folder() / "Other.json.tmp.1.1", "another record's");
    WriteAll(File(), SaveFileFormat::Encode(FreshText));
    EXPECT_EQ(TempFilesIn(Folder()), 4);
    // No save is needed for the cleanup: the first access takes the folder and removes the
    // leftovers.
    SaveData::Instance();
    EXPECT_EQ(TempFilesIn(Folder()), 1);
    EXPECT_TRUE(fs::exists(Folder() / mine));
    EXPECT_TRUE(fs::exists(Folder() / "Other.json.tmp.1.1"));
    EXPECT_TRUE(m_Log.Contains("removed 3 temporaries left by earlier writers of " + FilePath())) << m_Log.Text();
}

TEST_F(SaveDataTest, UnknownMembersAreCountedInOneLine) {
    std::string many = "{";
    // The members add 328890 bytes, which makes a text of 329125 bytes. That is past the 16383
    // that two prefix bytes can express, so this file also needs a three-byte prefix.
    for (int i = 0; i < 20000; ++i) many += "\"m_Later" + std::to_string(i) + "\":0,";
    // The new text takes the place of the opening brace. It ends in a comma, so it runs straight
    // on into m_VersionId and the result is still valid JSON.
    LoadFrom(SaveFileFormat::Encode(Replace(FreshText, "{", many)));
    // One warning in total, not one for each member. The log is clipped in the failure output
    // because a regression could make it 20000 lines long.
    EXPECT_EQ(m_Log.Warnings(), 1) << m_Log.Text().substr(0, 2000);
    EXPECT_TRUE(m_Log.Contains("20000 unknown members ignored: \"m_Later0\", \"m_Later1\"")) << m_Log.Text().substr(0, 2000);
}

// The save library alone, without the game's start-up: taking the lock
// writes the lock file, which past a file size limit must fail, not kill.
// (Run in a fresh process: the signal's setting is the process's.)
TEST(SaveDataDeathTest, TakingTheLockPastAFileSizeLimitDoesNotKill) {
    // In this style the child process runs the test again from its start, so it calls mkdtemp
    // itself and works in a folder of its own. That is why the folder is removed twice: in the
    // lambda for the child and at the end for the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string tmpl = (fs::temp_directory_path() / "fitrun-lock-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    auto takeLockUnderALimit = [&tmpl] {
        rlimit low{};
        getrlimit(RLIMIT_FSIZE, &low);
        // With a soft limit of 0 even the first byte written to a regular file is past the limit,
        // so the short text of the lock file is enough to trigger it.
        low.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &low);
        // The result is ignored because the test asks only whether the process survives the call.
        DataFolderLock::Own(tmpl);
        fs::remove_all(tmpl);
        // Reaching this line gives exit code 0. Death by SIGXFSZ would be a signal and not an exit
        // code, so ExitedWithCode(0) would not match it.
        std::_Exit(0);
    };
    EXPECT_EXIT(takeLockUnderALimit(),
        ::testing::ExitedWithCode(0), "");
    fs::remove_all(tmpl);
}
