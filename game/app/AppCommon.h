#pragma once
// The common services on the root object "ZeltSys": the additive scene slots
// indexed by LoadSceneNo, the start-up load of the save record (with its
// version check) into the working copy of the progress, the table loaders
// started in the background, the stage counter, vibration, reachability, the
// sprite-sheet cache and the pause log. The working copy and the other shared
// values are static (process-wide). Main thread; one component per process.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace eng {
class Canvas;
class Sprite;
} // namespace eng

namespace game {

// What a result screen paid out (coins after any bonus, experience, the rank
// after it as shown, 1-based) and how many results have paid out in this
// process. Not saved (the record has the totals).
struct ResultPayout {
    int coins = 0, exp = 0, rank = 0;
    int count = 0;
};

class AppCommon : public eng::Component {
    ENG_COMPONENT(AppCommon)
public:
    // Scene slots; a value's name is its scene's name.
    enum class LoadSceneNo : int { MenuTitle = 0, Load = 1, MenuSkin = 2, MainGame = 3, MainGameTest = 4, MenuResult = 5, Max = 6 };
    static const char* SceneName(LoadSceneNo no);
    static constexpr int SlotCount = int(LoadSceneNo::Max);

    enum class LanguageList : int { English = 0, Japanese = 1 };

    struct MultiTexSprite {
        std::string m_Path;
        std::vector<std::pair<std::string, std::shared_ptr<eng::Sprite>>> m_Sprites;   // name, sprite
    };

    // The working copy of the progress (mirrors the save record but its version).
    static inline bool m_IsAgreeAndAccept = false;
    static inline bool m_IsPlayTutorial = false;
    static inline int m_InterstitialCount = 0;
    static inline int m_PlayerRank = 0;
    static inline int m_PlayerExp = 0;
    static inline int m_GamePlayCount = 0;
    static inline int m_HaveCoin = 0;
    static inline bool m_IsEnableVibration = true;
    static inline bool m_IsViewReview = false;
    static inline int m_ReviewCount = 0;
    // The working copy of the settings record (GameSettings).
    static inline bool m_IsEnableSound = true;
    static inline int m_OwnedSkins = 1;   // bit n: skin n bought; skin 0 always
    static inline int m_SkinNo = 0;       // the skin the runner wears
    static constexpr int SkinCount = 9;

    static constexpr int PlayerRankMax = 998;
    static constexpr int PlayerExpMaxDisp = 999;
    static constexpr int PlayerExpMax = 999999999;
    static constexpr int HaveCoinMax = 9999999;
    static constexpr eng::Color MasKColor{0, 0, 0, 0.4f};
    static constexpr LanguageList UseLanguage = LanguageList::English;
    static constexpr std::int64_t VibrateAndroidLargeMilliSeconds = 400;
    static constexpr std::int64_t VibrateAndroidSmallMilliSeconds = 40;

    // The web pages of the terms of use and the privacy policy: one setting
    // for every screen that links them (title, title overlay, privacy screen).
    static inline std::string URL_TermsOfUse = "https://fitrun.example.com/terms";
    static inline std::string URL_PricacyPolicy = "https://fitrun.example.com/privacy";

    static inline int m_GameScore = 0;
    static inline int m_StageNo = 0;   // zero-based; not saved
    // Stages built in this run, the one being played included; not saved.
    // The builder's random stream is keyed by it (a run's N-th stage is the
    // same course whatever came before it).
    static inline std::int64_t m_StagesBuilt = 0;
    // What the last result screen paid out; read by the run report and the bot.
    static inline ResultPayout m_LastResult;
    static inline bool m_IsMultiTexLoadEnd = false;
    static inline std::vector<MultiTexSprite> m_MultiTexSprites;
    static inline eng::Handle<eng::Canvas> m_LowCanvas;

    // Slot n: the "AppCanvas" root of scene n while it is loaded additively.
    std::array<eng::Handle<eng::GameObject>, SlotCount> m_RootCanvas;
    std::vector<std::string> MultiTexLoadTbl;   // sprite sheets to load at start

    // Scene slots.
    void LoadScenes();                  // MainGame, MainGameTest and MenuResult into slots 3, 4, 5
    void LoadScenes(LoadSceneNo no);
    // Loads that slot unless it is filled or its load is under way (a screen loaded when first asked for).
    void EnsureSceneLoaded(LoadSceneNo no);
    bool IsSlotLoading(LoadSceneNo no) const { return int(no) >= 0 && int(no) < SlotCount && m_SlotLoading[std::size_t(no)]; }
    // Whether a slot is loading the scene `name` and the game can go on with
    // that slot empty (every screen but the title and the stage).
    bool IsSparableSlotLoading(const std::string& name) const;
    void UnloadScenes();
    void UnloadScenes(LoadSceneNo no);
    bool IsEndUnloadScenes() const;     // every slot empty
    bool IsEndUnloadScenes(LoadSceneNo no) const;
    // The last load of that slot failed (no such scene, unreadable, or no "AppCanvas" root).
    bool IsSlotLoadFailed(LoadSceneNo no) const;
    eng::GameObject* GetRootCanvasSlot(LoadSceneNo no) const;
    // The root named canvasName of a loaded scene (the last such root); other
    // roots named "Main Camera" are destroyed when isDestroyMainCamera.
    static eng::GameObject* GetRootCanvas(const std::string& sceneName, const std::string& canvasName,
                                          bool isDestroyMainCamera = true);
    static void SetSceneAllObjectActiveFalse(const std::string& sceneName);
    static void InitAppCanvas();
    static eng::Canvas* GetLowCanvas();
    static void SetLowCanvas(eng::Canvas* canvas);

    // Start-up load and save of the working copy (the settings with it: the
    // save record's fields and file stay as they are for them).
    static void LoadGameData();
    static void SaveGameData();
    // Writes the settings file when the working copy differs from what it holds; false only when a write failed.
    static bool SaveSettingsIfChanged();

    // The runner's skins. Buying spends the price (clamped at 0 coins, never
    // below) and wears the skin; both it and choosing save at once (the
    // settings file, and the save record for the coins). False, changing
    // nothing, for a skin out of range, one already owned or not affordable
    // (BuySkin), or not owned (SetSkinNo).
    static bool IsSkinOwned(int skin);
    static bool BuySkin(int skin, int price);
    static bool SetSkinNo(int skin);
    static int GetSkinNo() { return m_SkinNo; }

    // Working-copy accessors; Add* clamp (inclusive) to their limits.
    static bool IsAgreeAndAccept() { return m_IsAgreeAndAccept; }
    static void SetIsAgreeAndAccept(bool flag) { m_IsAgreeAndAccept = flag; }
    static bool IsPlayTutorial() { return m_IsPlayTutorial; }
    static void SetIsPlayTutorial(bool flag) { m_IsPlayTutorial = flag; }
    static int GetInterstitialCount() { return m_InterstitialCount; }
    static void SetInterstitialCount(int value) { m_InterstitialCount = value; }
    static int GetPlayerRank() { return m_PlayerRank; }
    static void SetPlayerRank(int rank) { m_PlayerRank = rank; }
    static void AddPlayerRank(int rank);
    static int GetPlayerExp() { return m_PlayerExp; }
    static void SetPlayerExp(int value) { m_PlayerExp = value; }
    static void AddPlayerExp(int value);
    static int GetGamePlayCount() { return m_GamePlayCount; }
    static void SetGamePlayCount(int count) { m_GamePlayCount = count; }
    static void AddGamePlayCount();   // saturates at the largest int
    static void AddReviewCount();     // saturates at the largest int
    static int GetHaveCoin() { return m_HaveCoin; }
    static void SetHaveCoin(int coin) { m_HaveCoin = coin; }
    static void AddHaveCoin(int coin);
    static bool IsEnableVibration() { return m_IsEnableVibration; }
    static void SetIsEnableVibration(bool flag) { m_IsEnableVibration = flag; }
    static bool IsViewReview() { return m_IsViewReview; }
    static void SetIsViewReview(bool flag) { m_IsViewReview = flag; }
    static int GetReviewCount() { return m_ReviewCount; }
    static void SetReviewCount(int count) { m_ReviewCount = count; }
    // Music and effects together; the audio manager follows it within the frame.
    static bool IsEnableSound() { return m_IsEnableSound; }
    static void SetIsEnableSound(bool flag) { m_IsEnableSound = flag; }

    // The stage number the screens show: m_StageNo + 1, at most 99.
    static int GetStageNo();
    static void AddStageNo();

    // Vibration honouring the setting; the device folder installs the vibrator.
    using VibrationHandler = std::function<void(std::int64_t ms)>;
    static void SetVibrationHandler(VibrationHandler handler);
    static void SetVibrationLarge();
    static void SetVibrationSmall();
    // Sound effects by audio-table id (game/data/SoundIds.h) for the folders
    // below the device layer, which installs the player (the audio manager
    // honours the sound setting). Without one nothing plays.
    using SoundHandler = std::function<void(const char* id)>;
    static void SetSoundHandler(SoundHandler handler);
    static void PlaySound(const char* id);

    // Logs the device's reachability (unless isLogOff) and always answers true.
    static bool IsInternetReachable(bool isLogOff = false);
    static bool IsiOSReviewInApplication() { return false; }

    // The daily reminder (nothing in the game schedules it): shade and
    // schedule cleared, then one notification NotificationTimer seconds ahead.
    static constexpr int NotificationTimer = 86400;
    static constexpr float NotificationCheckTimer = 60;
    static inline const std::string NotificationTitle = "Let's enjoy shopping!!";
    static inline const std::string NotificationBody = "We only accept piggy bank.";
    static inline float m_NotificationTimer = 0;
    static void SetNotification();
    // Replaces every earlier reminder with one (title, body, seconds ahead);
    // the device folder installs the notification layer.
    using ReminderHandler = std::function<void(const std::string& title, const std::string& body, int afterSec)>;
    static void SetReminderHandler(ReminderHandler handler);

    // The sprite-sheet cache.
    static bool IsMultiTexLoadEnd() { return m_IsMultiTexLoadEnd; }
    static void LoadMultiTexSprite(const std::string& fileName);
    static std::shared_ptr<eng::Sprite> GetMultiTexSprite(const std::string& fileName, const std::string& spriteName);
    static void ReleaseMultiTexSprite(const std::string& fileName = "");

    // Puts the process-wide values back to their first-start state (a new world in tests).
    static void ResetStatics();

    void Start() override;
    void OnApplicationPause(bool paused) override;
    bool WantsUpdates() const override { return false; }

private:
    eng::Routine LoadScene(std::string sceneName, std::string canvasName, LoadSceneNo no, bool isDestroyMainCamera);
    eng::Routine UnloadScene(std::string sceneName, LoadSceneNo no);
    eng::Routine MultiTexLoad();
    static void Vibrate(std::int64_t ms);

    std::array<bool, SlotCount> m_SlotLoadFailed{};
    std::array<bool, SlotCount> m_SlotLoading{};
    static inline VibrationHandler s_Vibration;
    static inline ReminderHandler s_Reminder;
    static inline SoundHandler s_Sound;
};

} // namespace game
