// The common services: the version-checked start-up load, the working copy's
// limits, the stage number, slots, vibration, reachability, pause log and the
// sprite-sheet cache.
#include <climits>
#include <fstream>
#include <iterator>
#include <thread>

#include "game/app/EventLog.h"
#include "tests/game/app/ShellWorld.h"
#include "tests/support/Probe.h"

using namespace game;

namespace {

using Common = shelltest::ShellWorld;

// Runs the real start-up with nothing on disk. Three frames pass first, so a save written in one
// of the first frames after ZeltSysStart would be caught by the IsExist check.
TEST_F(Common, AFreshStartHoldsTheDefaultsAndWritesNoSaveFile) {
    ZeltSys::ZeltSysStart();
    Frames(3);
    EXPECT_FALSE(SaveDataManager::IsExist());
    EXPECT_EQ(SaveDataManager::VersionId(), "0.0.1");
    EXPECT_TRUE(AppCommon::m_IsEnableVibration);
    EXPECT_EQ(AppCommon::m_HaveCoin, 0);
}

// Each row stores 77 coins and vibration off, both unlike the defaults of 0 and on, so the working
// copy alone shows whether the record was kept or thrown away.
TEST_F(Common, AnOldVersionIsDeletedWithItsLogLineAndAGoodOneIsKept) {
    struct Row {
        const char* version;
        bool kept;
    };
    // The version must match exactly: "0.0.1 " with its trailing space and the empty string are
    // treated as foreign versions, just like "0.0.0".
    const Row rows[] = {{"0.0.0", false}, {"0.0.1", true}, {"0.0.1 ", false}, {"", false}};
    for (const Row& r : rows) {
        SaveDataManager::Load();
        SaveDataManager::SetVersionId(r.version);
        SaveDataManager::SetHaveCoin(77);
        SaveDataManager::SetIsEnableVibration(false);
        ASSERT_TRUE(SaveDataManager::Save());
        SaveDataManager::Load();
        // Cleared after the record is prepared, so the log line looked for below can only come
        // from LoadGameData.
        m_Log.Clear();
        AppCommon::LoadGameData();
        EXPECT_EQ(SaveDataManager::IsExist(), r.kept) << "\"" << r.version << "\"";
        EXPECT_EQ(AppCommon::m_HaveCoin, r.kept ? 77 : 0) << "\"" << r.version << "\"";
        // The record holds false and the default is true, so the expected value is the opposite of
        // kept: the "0.0.1" row stays false, the other three return to true.
        EXPECT_EQ(AppCommon::m_IsEnableVibration, !r.kept) << "\"" << r.version << "\"";
        // Holds for all four rows: a kept record already has this id, and a deleted one is
        // replaced by a record that carries it.
        EXPECT_EQ(SaveDataManager::VersionId(), "0.0.1");
        // The line quotes the id as it was found, without trimming. For "0.0.1 " three spaces
        // therefore stand before TargetId, one from the id and two from the separator.
        const std::string line = std::string("セーブデータバージョンが異なるので初期化します  NowID:") + r.version +
                                 "  TargetId:0.0.1";
        EXPECT_EQ(m_Log.Contains(line), !r.kept) << m_Log.Text();
        // Leaves no file behind, so the next row does not begin with this row's version.
        SaveDataManager::Delete();
    }
}

// The functions in a row are lambdas without captures, which is what lets them convert to plain
// function pointers. They can reach static members of AppCommon but no local of the test.
TEST_F(Common, WorkingCopyLimits) {
    struct Row {
        const char* what;
        void (*op)();
        int (*get)();
        int want;
    };
    // Results are cut to the range: 9999998 + 5 would be 10000003 and becomes 9999999. In the
    // INT_MAX row the sum is 4294967293, which does not fit an int; wrapped round it would be -3
    // and end as 0 instead of the maximum. The stage number is stored from 0 and shown from 1, so
    // 98 gives 99, and larger values stay at 99.
    const Row rows[] = {
        {"coins one below the maximum + 5", [] { AppCommon::m_HaveCoin = AppCommon::HaveCoinMax - 1; AppCommon::AddHaveCoin(5); },
         [] { return AppCommon::m_HaveCoin; }, 9999999},
        {"coins 3 - 10", [] { AppCommon::m_HaveCoin = 3; AppCommon::AddHaveCoin(-10); }, [] { return AppCommon::m_HaveCoin; }, 0},
        {"coins near INT_MAX + INT_MAX", [] { AppCommon::m_HaveCoin = INT_MAX - 1; AppCommon::AddHaveCoin(INT_MAX); },
         [] { return AppCommon::m_HaveCoin; }, 9999999},
        {"rank 998 + 1", [] { AppCommon::m_PlayerRank = 998; AppCommon::AddPlayerRank(1); }, [] { return AppCommon::m_PlayerRank; }, 998},
        {"rank 5 - 9", [] { AppCommon::m_PlayerRank = 5; AppCommon::AddPlayerRank(-9); }, [] { return AppCommon::m_PlayerRank; }, 0},
        {"exp past the maximum", [] { AppCommon::m_PlayerExp = 999999990; AppCommon::AddPlayerExp(100); },
         [] { return AppCommon::m_PlayerExp; }, 999999999},
        {"play count at the largest int saturates", [] { AppCommon::m_GamePlayCount = INT_MAX; AppCommon::AddGamePlayCount(); },
         [] { return AppCommon::m_GamePlayCount; }, INT_MAX},
        {"play count + 1", [] { AppCommon::m_GamePlayCount = 4; AppCommon::AddGamePlayCount(); }, [] { return AppCommon::m_GamePlayCount; }, 5},
        {"stage 0 shows 1", [] { AppCommon::m_StageNo = 0; }, [] { return AppCommon::GetStageNo(); }, 1},
        {"stage 98 shows 99", [] { AppCommon::m_StageNo = 98; }, [] { return AppCommon::GetStageNo(); }, 99},
        {"stage 150 still shows 99", [] { AppCommon::m_StageNo = 150; }, [] { return AppCommon::GetStageNo(); }, 99},
        {"set does not clamp", [] { AppCommon::SetHaveCoin(-4); }, [] { return AppCommon::GetHaveCoin(); }, -4},
    };
    // Each op sets its own starting value before it acts, so the rows do not depend on their
    // order.
    for (const Row& r : rows) {
        r.op();
        EXPECT_EQ(r.get(), r.want) << r.what;
    }
}

// The setters of the record take values outside the limits as they are, and the limits are applied
// when LoadGameData fills the working copy. Each row puts one bad or borderline value in an
// otherwise fresh record.
TEST_F(Common, SavedValuesComeIntoTheLimitsOnLoadInOneLogLine) {
    struct Row {
        const char* what;
        void (*store)();
        int (*get)();
        int want;
    };
    // Rank, experience and coins have both a lower and an upper limit. The review count shows only
    // the lower one: INT_MIN becomes 0 while INT_MAX is left alone.
    const Row rows[] = {
        {"rank -5", [] { SaveDataManager::SetPlayerRank(-5); }, [] { return AppCommon::m_PlayerRank; }, 0},
        {"rank 10^9", [] { SaveDataManager::SetPlayerRank(1000000000); }, [] { return AppCommon::m_PlayerRank; }, 998},
        {"rank INT_MIN", [] { SaveDataManager::SetPlayerRank(INT_MIN); }, [] { return AppCommon::m_PlayerRank; }, 0},
        {"exp -1", [] { SaveDataManager::SetPlayerExp(-1); }, [] { return AppCommon::m_PlayerExp; }, 0},
        {"exp INT_MAX", [] { SaveDataManager::SetPlayerExp(INT_MAX); }, [] { return AppCommon::m_PlayerExp; }, 999999999},
        {"coins 10^8", [] { SaveDataManager::SetHaveCoin(100000000); }, [] { return AppCommon::m_HaveCoin; }, 9999999},
        {"coins -3", [] { SaveDataManager::SetHaveCoin(-3); }, [] { return AppCommon::m_HaveCoin; }, 0},
        {"play count -7", [] { SaveDataManager::SetGamePlayCount(-7); }, [] { return AppCommon::m_GamePlayCount; }, 0},
        {"review count INT_MIN", [] { SaveDataManager::SetReviewCount(INT_MIN); }, [] { return AppCommon::m_ReviewCount; }, 0},
        {"interstitial count -2", [] { SaveDataManager::SetInterstitialCount(-2); }, [] { return AppCommon::m_InterstitialCount; }, 0},
        {"review count INT_MAX is kept", [] { SaveDataManager::SetReviewCount(INT_MAX); }, [] { return AppCommon::m_ReviewCount; }, INT_MAX},
        {"rank 998 is kept", [] { SaveDataManager::SetPlayerRank(998); }, [] { return AppCommon::m_PlayerRank; }, 998},
    };
    for (const Row& r : rows) {
        SaveDataManager::Delete();
        SaveDataManager::Load();   // a fresh record
        // A record with another id would be deleted by LoadGameData, and then a value cut to 0
        // could not be told from a default of 0.
        SaveDataManager::SetVersionId(SaveDataManager::SaveVersionId);
        r.store();
        ASSERT_TRUE(SaveDataManager::Save());
        // Reads the record back from the file just written, so the row also proves that the odd
        // value survives the round trip through the disk.
        SaveDataManager::Load();
        m_Log.Clear();
        AppCommon::LoadGameData();
        EXPECT_EQ(r.get(), r.want) << r.what;
        // Looks at the record, not the working copy: after a stored rank of 10^9 the record itself
        // must hold 998 or less. In rows about another field this checks the rank of a fresh
        // record.
        EXPECT_LE(SaveDataManager::PlayerRank(), AppCommon::PlayerRankMax) << r.what << ": the record is in range too";
        EXPECT_GE(SaveDataManager::PlayerRank(), 0) << r.what;
        // The row's text decides this: a name containing "kept" means no correction and no
        // warning. A new row whose value is left unchanged must have that word in its name.
        const bool changed = std::string(r.what).find("kept") == std::string::npos;
        EXPECT_EQ(m_Log.Warnings(), changed ? 1 : 0) << r.what << ": " << m_Log.Text();
        EXPECT_EQ(m_Log.Contains("values outside the game's limits were brought into them"), changed) << r.what;
    }
    // Increments from the largest values saturate (signed overflow otherwise).
    AppCommon::m_ReviewCount = INT_MAX;
    AppCommon::AddReviewCount();
    EXPECT_EQ(AppCommon::m_ReviewCount, INT_MAX);
}

// Two copies exist: the record in SaveDataManager and the static working copy in AppCommon.
// SaveDataManager::Load touches only the first, and SaveGameData copies the second into it without
// writing a file.
TEST_F(Common, LoadOnlyChangesTheRecordAndSaveCopiesTheWorkingCopyIn) {
    AppCommon::m_HaveCoin = 12;
    // With no file on disk, the Load that follows replaces this 40 by a fresh record. The 12 found
    // later in the record can therefore only have come from SaveGameData.
    SaveDataManager::SetHaveCoin(40);
    SaveDataManager::Load();   // a fresh record: the working copy stays
    EXPECT_EQ(AppCommon::m_HaveCoin, 12);
    AppCommon::SaveGameData();
    EXPECT_EQ(SaveDataManager::HaveCoin(), 12);
    EXPECT_FALSE(SaveDataManager::IsExist()) << "copying is not writing";
}

TEST_F(Common, TheSoundSettingLivesInTheSettingsFileAndIsWrittenOnlyWhenChanged) {
    const auto settingsFile = m_Dir / "data" / "Database" / "Settings.json";
    AppCommon::LoadGameData();
    EXPECT_TRUE(AppCommon::IsEnableSound());
    // The result is true although nothing is written, so true means that nothing failed, not that
    // a file was made.
    EXPECT_TRUE(AppCommon::SaveSettingsIfChanged());
    EXPECT_FALSE(std::filesystem::exists(settingsFile)) << "nothing changed, nothing written";

    AppCommon::SetIsEnableSound(false);
    EXPECT_TRUE(AppCommon::SaveSettingsIfChanged());
    EXPECT_TRUE(std::filesystem::exists(settingsFile));
    EXPECT_FALSE(SaveDataManager::IsExist()) << "the save record is not written for a setting";

    // A restart: the setting comes back from its file.
    GameSettings::ResetForTesting();
    // Both the settings object and the working copy are reset, so the false read below has to come
    // from the file and not from memory.
    AppCommon::ResetStatics();
    AppCommon::LoadGameData();
    EXPECT_FALSE(AppCommon::IsEnableSound());
}

TEST_F(Common, SkinsAreBoughtWithCoinsAndWornAndPersistInTheSettingsFile) {
    struct Row {
        int coins, skin, price;
        bool bought;
        int coinsAfter;
        const char* what;
    };
    // Having exactly the price is enough: 300000 - 300000 leaves 0. The last three rows have
    // 500000 coins and a price of 0, so money cannot be what refuses them; the skin number is.
    const Row rows[] = {
        {300000, 1, 300000, true, 0, "the coins reach exactly"},
        {299999, 1, 300000, false, 299999, "one coin short"},
        {500000, 0, 0, false, 500000, "skin 0 is hers already"},
        {500000, 9, 0, false, 500000, "no skin 9"},
        {500000, -1, 0, false, 500000, "no skin -1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Clears the disk and then the three holders in memory, so each row starts as a new game.
        // If one were left out, a skin bought in the first row could still count as owned in the
        // next.
        std::filesystem::remove_all(m_Dir / "data");
        GameSettings::ResetForTesting();
        SaveData::ResetForTesting();
        AppCommon::ResetStatics();
        AppCommon::LoadGameData();
        AppCommon::m_HaveCoin = r.coins;
        EXPECT_EQ(AppCommon::BuySkin(r.skin, r.price), r.bought);
        EXPECT_EQ(AppCommon::m_HaveCoin, r.coinsAfter);
        // Asked for 9 and -1 as well, so the call has to answer false for numbers that are no
        // skin. Skin 0 is owned without being bought.
        EXPECT_EQ(AppCommon::IsSkinOwned(r.skin), r.bought || r.skin == 0);
        // A purchase also puts the skin on; a refused one leaves skin 0 worn.
        EXPECT_EQ(AppCommon::GetSkinNo(), r.bought ? r.skin : 0);
        if (!r.bought) continue;
        EXPECT_FALSE(AppCommon::BuySkin(r.skin, r.price)) << "bought once";
        // Rereads the file. The test never calls SaveGameData, so the new coin count is on disk
        // only if BuySkin wrote it itself.
        SaveDataManager::Load();
        EXPECT_EQ(SaveDataManager::HaveCoin(), r.coinsAfter) << "the coins spent are saved at once";
        // A restart: ownership and the worn skin come back from the settings file.
        GameSettings::ResetForTesting();
        AppCommon::ResetStatics();
        AppCommon::LoadGameData();
        EXPECT_TRUE(AppCommon::IsSkinOwned(r.skin));
        EXPECT_EQ(AppCommon::GetSkinNo(), r.skin);
        EXPECT_TRUE(AppCommon::SetSkinNo(0));
        // A refused change leaves the worn skin as it was, which is why the next line still finds
        // 0 from the call before.
        EXPECT_FALSE(AppCommon::SetSkinNo(2)) << "not owned";
        EXPECT_EQ(AppCommon::GetSkinNo(), 0);
    }
    // The save record keeps its fields: no skin member is ever written there.
    SaveDataManager::Load();
    std::ifstream record(SaveData::FilePath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("Skin"), std::string::npos);
}

TEST_F(Common, ASettingsFileWearingAnUnownedSkinFallsBackToSkinZero) {
    // Bit n stands for skin n, so this mask is 8 + 4096 = 4104.
    GameSettings::Instance().m_OwnedSkins = (1 << 3) | (1 << 12);   // skin 3, and a skin there is not
    // Bit 5 is not in the mask, so the file names a worn skin that it does not list as owned.
    GameSettings::Instance().m_SkinNo = 5;
    ASSERT_TRUE(GameSettings::Save());
    GameSettings::ResetForTesting();
    AppCommon::LoadGameData();
    EXPECT_TRUE(AppCommon::IsSkinOwned(0)) << "always hers";
    EXPECT_TRUE(AppCommon::IsSkinOwned(3));
    // Loading drops bit 12 and adds bit 0, which turns 4104 into 8 + 1 = 9.
    EXPECT_EQ(AppCommon::m_OwnedSkins, (1 << 3) | 1) << "only the skins there are";
    EXPECT_EQ(AppCommon::GetSkinNo(), 0);
    EXPECT_TRUE(m_Log.Contains("is not owned")) << m_Log.Text();
}

TEST_F(Common, SavesAndSceneChangesAreWrittenToTheEventLog) {
    const std::string path = (m_Dir / "events.jsonl").string();
    ASSERT_TRUE(EventLog::Open(path));
    eng::SceneManager::LoadScene("MenuTitle");
    // The scene change takes effect in a frame, not inside LoadScene. Without this frame the save
    // could be logged first and the two lines read below would not be in this order.
    Frames(1);
    SaveDataManager::Save();
    // Closed before the file is read, so both lines are complete on disk.
    EventLog::Close();
    std::ifstream in(path);
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    // Only a fragment is compared, so other fields may stand before and after it in the line.
    EXPECT_NE(a.find(R"("event":"scene","name":"MenuTitle")"), std::string::npos) << a;
    EXPECT_NE(b.find(R"("event":"save","ok":true)"), std::string::npos) << b;
}

TEST_F(Common, SlotScenesArriveInactiveAndFillTheirSlots) {
    // The scene files below name this component by its type, so it has to be registered before
    // they are loaded.
    eng::RegisterComponent<test::Probe>();
    test::ProbeLog().clear();
    // Every scene gets a Probe labelled with the scene's own name, so an unwanted entry in the
    // probe log tells which scene woke.
    for (const char* name : {"MainGame", "MainGameTest", "MenuResult"})
        Write(std::string("scenes/") + name + ".json",
              std::string(R"({"objects": [{"name": "Main Camera"}, {"name": "AppCanvas", "components": [{"type": "Probe", "label": ")") +
                  name + R"("}]}]})");
    ZeltSys::ZeltSysStart();
    Frames(1);
    AppCommon* app = ZeltSys::GetAppCommon();
    const std::string path = (m_Dir / "slots.jsonl").string();
    ASSERT_TRUE(EventLog::Open(path));
    app->LoadScenes();
    using No = AppCommon::LoadSceneNo;
    // For a single slot, IsEndUnloadScenes answers true while the slot is empty. Waiting for false
    // on all three therefore means waiting until they are filled.
    LoadFramesUntil([&] {
        return !app->IsEndUnloadScenes(No::MainGame) && !app->IsEndUnloadScenes(No::MainGameTest) &&
               !app->IsEndUnloadScenes(No::MenuResult);
    });
    // Gives a component that wakes a little late the time to show up in the probe log.
    Frames(3);
    EventLog::Close();
    for (No no : {No::MainGame, No::MainGameTest, No::MenuResult}) {
        eng::GameObject* canvas = app->GetRootCanvasSlot(no);
        ASSERT_TRUE(canvas) << AppCommon::SceneName(no);
        EXPECT_EQ(canvas->GetScene()->GetName(), AppCommon::SceneName(no));
        for (eng::GameObject* root : canvas->GetScene()->GetRootGameObjects()) EXPECT_FALSE(root->ActiveSelf());
    }
    // The message is evaluated only when the check fails, that is when the log has an entry, so
    // front() is never called on an empty log.
    EXPECT_TRUE(test::ProbeLog().empty()) << "no slot scene's component woke: " << test::ProbeLog().front();
    for (No no : {No::MenuTitle, No::Load, No::MenuSkin}) EXPECT_TRUE(app->IsEndUnloadScenes(no));
    // Without an argument the question covers the slots together, and one filled slot is enough
    // for false.
    EXPECT_FALSE(app->IsEndUnloadScenes());
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find(R"("name":"MainGameTest","slot":4)"), std::string::npos) << text;

    // Unloading takes frames too, so the state is polled for up to 10 of them and then checked,
    // which makes a hang fail here.
    app->UnloadScenes();
    FramesUntil([&] { return app->IsEndUnloadScenes(); }, 10);
    EXPECT_TRUE(app->IsEndUnloadScenes());
    EXPECT_EQ(eng::SceneManager::GetSceneByName("MainGameTest"), nullptr);
}

TEST_F(Common, VibrationHonoursTheSetting) {
    std::vector<std::int64_t> given;
    // The handler stands in for the device and notes the length in milliseconds of each vibration
    // that gets past the setting.
    AppCommon::SetVibrationHandler([&](std::int64_t ms) { given.push_back(ms); });
    AppCommon::m_IsEnableVibration = false;
    AppCommon::SetVibrationLarge();
    AppCommon::SetVibrationSmall();
    EXPECT_TRUE(given.empty());
    AppCommon::m_IsEnableVibration = true;
    AppCommon::SetVibrationLarge();
    AppCommon::SetVibrationSmall();
    EXPECT_EQ(given, (std::vector<std::int64_t>{400, 40}));
    // The handler holds a reference to the local vector, so it must be removed before the test
    // returns; a later vibration would write to a vector that is gone.
    AppCommon::SetVibrationHandler({});
}

TEST_F(Common, ReachabilityIsLoggedUnlessAskedNotToAndAlwaysTrue) {
    EXPECT_TRUE(AppCommon::IsInternetReachable());
    EXPECT_TRUE(m_Log.Contains("InternetCheck : "));
    // The line from the first call would otherwise still be found by the last check.
    m_Log.Clear();
    EXPECT_TRUE(AppCommon::IsInternetReachable(true));
    EXPECT_FALSE(m_Log.Contains("InternetCheck"));
}

TEST_F(Common, PauseAndResumeWriteTwoLinesAndChangeNothingElse) {
    ZeltSys::ZeltSysStart();
    Frames(2);
    AppCommon::m_HaveCoin = 5;
    m_Log.Clear();
    // Coins are 5 in the working copy only. A reload on pause or resume would bring back 0, and a
    // save would create the file, so the last two checks catch either.
    m_World.SendApplicationPause(true);
    m_World.SendApplicationPause(false);
    EXPECT_TRUE(m_Log.Contains("OnApplicationPause : True"));
    EXPECT_TRUE(m_Log.Contains("OnApplicationPause : False"));
    EXPECT_EQ(AppCommon::m_HaveCoin, 5);
    EXPECT_FALSE(SaveDataManager::IsExist());
}

// The cache is a list with one record per load, not per sheet, and each record holds pairs of
// sprite name and sprite. Loads and releases by name have to be balanced.
TEST_F(Common, SpriteSheetCache) {
    AppCommon::LoadMultiTexSprite("UI/Builtin/Circle");
    AppCommon::LoadMultiTexSprite("UI/Builtin/Circle");
    // A fatal check, because front() on an empty list in the following lines would be undefined.
    ASSERT_EQ(AppCommon::m_MultiTexSprites.size(), 2u) << "a second load adds a second record";
    ASSERT_EQ(AppCommon::m_MultiTexSprites.front().m_Sprites.size(), 1u);
    EXPECT_EQ(AppCommon::GetMultiTexSprite("UI/Builtin/Circle", "Circle"),
              AppCommon::m_MultiTexSprites.front().m_Sprites.front().second);
    // An unknown sprite in a loaded sheet and an unknown sheet both give null, so callers have to
    // test the result. The sheet that is not found is also named in the log.
    EXPECT_EQ(AppCommon::GetMultiTexSprite("UI/Builtin/Circle", "Square"), nullptr);
    EXPECT_EQ(AppCommon::GetMultiTexSprite("UI/None", "Circle"), nullptr);
    EXPECT_TRUE(m_Log.Contains("GetMultiTexSprite: not found multi tex sprite [UI/None]"));
    // Releasing by name removes one record, here 2 to 1, so the sheet is still available. The form
    // without a name empties the whole list.
    AppCommon::ReleaseMultiTexSprite("UI/Builtin/Circle");
    EXPECT_EQ(AppCommon::m_MultiTexSprites.size(), 1u);
    AppCommon::ReleaseMultiTexSprite();
    EXPECT_TRUE(AppCommon::m_MultiTexSprites.empty());
}

TEST_F(Common, TheEmptySheetTableEndsInTheFrameTheServicesStart) {
    ZeltSys::ZeltSysStart();
    // Even with no sheet to load, the end is reported only once a frame has run, so code asking
    // right after the start must be ready to wait.
    EXPECT_FALSE(AppCommon::IsMultiTexLoadEnd());
    Frames(1);
    EXPECT_TRUE(AppCommon::IsMultiTexLoadEnd());
}

} // namespace
