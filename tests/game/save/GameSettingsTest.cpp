/*
 * Checks how the settings record is written to and read from its own file beside the save file.
 * The fixture gives each test a temporary data folder and drops the records held in memory, so the
 * next Instance() call reads from disk as a new process would. One test writes through
 * GameSettings and compares exact bytes; the other feeds hand-made files to LaterSettings, which
 * shares the file name, and checks values, log text and the ".bad" copy. Forget() has to run after
 * a file is placed and before the record is accessed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/save/GameSettings.h"
#include "game/save/SaveData.h"
#include "game/save/SaveDataManager.h"
#include "game/save/SaveFileFormat.h"
#include "tests/support/WholeFile.h"

using namespace game;

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

namespace {

// A settings-like record with members of several types: what a later build
// that adds settings would look like to the loader.
struct LaterSettings : ZeltSaveLoad<LaterSettings> {
    // The record name picks the file: this type reads the same Settings.json that File() names, so
    // bytes placed there reach its loader.
    static constexpr const char* RecordName = "Settings";
    static constexpr bool KeepsReadableMembers = true;
    bool m_IsEnableSound = true;
    // The default is neither 0 nor a number stored by a row, so a fallback is visible: 4294967296
    // is 2^32, which cut to 32 bits would give 0, while that row expects 3.
    std::int32_t m_SkinNo = 3;
    std::string m_Name = "none";
    template <class V> void Fields(V& v) {
        v("m_IsEnableSound", m_IsEnableSound);
        v("m_SkinNo", m_SkinNo);
        v("m_Name", m_Name);
    }
};

class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fitrun-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_Root = tmpl;
        eng::DataPath::SetPersistent(m_Root.string());
        eng::Log::SetQuiet(true);
        Forget();
    }
    void TearDown() override {
        Forget();
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }
    // The records are shared by the whole process. Without this, a value set in one test or row
    // would still be in memory and the file would not be read again.
    static void Forget() {
        GameSettings::ResetForTesting();
        LaterSettings::ResetForTesting();
        SaveData::ResetForTesting();
    }

    fs::path File() const { return m_Root / "Database" / "Settings.json"; }

    fs::path m_Root;
    eng::LogCapture m_Log;
};

TEST_F(GameSettingsTest, SavedBesideTheSaveFileWhichKeepsItsBytes) {
    SaveDataManager::SetVersionId(SaveDataManager::SaveVersionId);
    ASSERT_TRUE(SaveDataManager::Save());
    const fs::path saveFile = m_Root / "Database" / "SaveData.json";
    const std::string saveBytes = ReadAll(saveFile);

    EXPECT_TRUE(GameSettings::Instance().m_IsEnableSound);
    EXPECT_FALSE(fs::exists(File())) << "loading alone must not write anything";
    GameSettings::Instance().m_IsEnableSound = false;
    ASSERT_TRUE(GameSettings::Save());

    EXPECT_EQ(GameSettings::FilePath(), File().string());
    // The test changed the sound flag alone; the other two members are written with their
    // defaults, so the file lists the full record.
    EXPECT_EQ(ReadAll(File()), SaveFileFormat::Encode(R"({"m_IsEnableSound":false,"m_OwnedSkins":1,"m_SkinNo":0})"));
    EXPECT_EQ(ReadAll(saveFile), saveBytes);
    Forget();
    EXPECT_FALSE(GameSettings::Instance().m_IsEnableSound) << "a restart reads the setting back";
}

TEST_F(GameSettingsTest, LoadingKeepsWhatItCanRead) {
    struct Row {
        const char* file;
        std::string bytes;
        bool sound;
        std::int32_t skin;
        const char* logged;   // part of the log
        bool warns;
        bool keptAsBad;
    };
    const Row rows[] = {
        {"every member", SaveFileFormat::Encode(R"({"m_IsEnableSound":false,"m_SkinNo":5,"m_Name":"a"})"), false, 5,
         "", false, false},
        // An older build wrote fewer members: the new ones take their defaults.
        {"written before a member existed", SaveFileFormat::Encode(R"({"m_IsEnableSound":false})"), false, 3,
         "no member \"m_SkinNo\", it takes its default", false, false},
        // A newer build wrote more: they are passed over.
        {"written after a member was added", SaveFileFormat::Encode(R"({"m_SkinNo":4,"m_Hat":1,"m_Name":"a"})"),
         true, 4, "1 unknown member ignored: \"m_Hat\"", false, false},
        {"one member of the wrong type",
         SaveFileFormat::Encode(R"({"m_IsEnableSound":false,"m_SkinNo":"5","m_Name":"a"})"), false, 3,
         "m_SkinNo: expected integer, found string; that member keeps its default", true, false},
        {"one member out of range",
         SaveFileFormat::Encode(R"({"m_IsEnableSound":false,"m_SkinNo":4294967296,"m_Name":"a"})"), false, 3,
         "m_SkinNo: 4294967296 is out of range", true, false},
        {"no file", "", true, 3, "セーブデータファイルが存在しません", false, false},
        {"not JSON", SaveFileFormat::Encode("{\"m_IsEnableSound\":"), true, 3, "not JSON", true, true},
        {"an array", SaveFileFormat::Encode("[true]"), true, 3, "a JSON array, not an object", true, true},
        {"cut in its length prefix", "\xEB", true, 3, "ends inside its length prefix", true, true},
    };
    for (const Row& r : rows) {
        // Both files go first: a ".bad" copy left by the previous row would make the check for it
        // below report on the wrong load.
        fs::remove(File());
        fs::remove(File().string() + ".bad");
        // Empty bytes mean that no file is placed, so this table cannot describe a file of length
        // zero.
        if (!r.bytes.empty()) WriteAll(File(), r.bytes);
        Forget();
        // Cleared after Forget() and before the first access, so the log checked below belongs to
        // this row's load.
        m_Log.Clear();
        const LaterSettings& s = LaterSettings::Instance();
        EXPECT_EQ(s.m_IsEnableSound, r.sound) << r.file;
        EXPECT_EQ(s.m_SkinNo, r.skin) << r.file;
        EXPECT_TRUE(m_Log.Contains(r.logged)) << r.file << "\n" << m_Log.Text();
        EXPECT_EQ(m_Log.Warnings() > 0, r.warns) << r.file << "\n" << m_Log.Text();
        EXPECT_EQ(fs::exists(File().string() + ".bad"), r.keptAsBad) << r.file;
        if (!r.bytes.empty()) {
            EXPECT_EQ(ReadAll(File()), r.bytes) << r.file << ": loading must not touch the file";
        }
    }
}

} // namespace
