/*
 * Holds the game's working copy of saved values and the services shared between screens. Start
 * fills the copy from SaveDataManager and GameSettings, then starts the data and sprite routines;
 * play changes the copy through clamped Add methods, and SaveGameData and SaveSettingsIfChanged
 * carry it back to the two stores. Scene slots are filled and emptied by routines that run over
 * several frames, so callers start a load or unload and then poll the slot state. Vibration, sound
 * and reminders go out through handlers installed from elsewhere.
 */
#include "game/app/AppCommon.h"

#include <algorithm>
#include <climits>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "game/app/EventLog.h"
#include "game/app/ZeltSys.h"
#include "game/data/GD_Audio.h"
#include "game/data/GD_EnemySetList.h"
#include "game/data/GD_FoodSetList.h"
#include "game/data/GD_GoalSetList.h"
#include "game/save/GameSettings.h"
#include "game/save/SaveDataManager.h"

namespace game {
namespace {

// Adds in 64 bits, so the sum cannot overflow before it is clamped: INT_MAX plus 1 with hi =
// INT_MAX stays INT_MAX instead of wrapping to a negative number.
int ClampAdd(int value, int add, int lo, int hi) {
    const long long sum = (long long)value + (long long)add;
    return int(std::clamp<long long>(sum, lo, hi));
}

// Null both when there is no current world and when the world has no such scene, so callers need
// one check.
eng::Scene* LoadedScene(const std::string& name) {
    eng::World* w = eng::World::CurrentOrNull();
    return w ? w->FindScene(name) : nullptr;
}

} // namespace

const char* AppCommon::SceneName(LoadSceneNo no) {
    switch (no) {
    case LoadSceneNo::MenuTitle: return "MenuTitle";
    case LoadSceneNo::Load: return "Load";
    case LoadSceneNo::MenuSkin: return "MenuSkin";
    case LoadSceneNo::MainGame: return "MainGame";
    case LoadSceneNo::MainGameTest: return "MainGameTest";
    case LoadSceneNo::MenuResult: return "MenuResult";
    case LoadSceneNo::Max: break;
    }
    return "";
}

// ---- Start-up ------------------------------------------------------------

void AppCommon::Start() {
    // Runs to its end before the routines are started, so the working copy is already filled when
    // they begin.
    LoadGameData();
    StartRoutine(GD_Audio::Load());
    StartRoutine(GD_EnemySetList::Load());
    StartRoutine(GD_FoodSetList::Load());
    StartRoutine(GD_GoalSetList::Load());
    StartRoutine(MultiTexLoad());
}

void AppCommon::OnApplicationPause(bool paused) {
    eng::Log::Info("AppCommon OnApplicationPause : ", paused ? "True" : "False");
}

// Brings the stored record into the working copy. A record with another version id is not
// converted: it is deleted, loaded afresh and stamped with the current id. With no record, only
// the id is set before the values are read.
void AppCommon::LoadGameData() {
    if (SaveDataManager::IsExist()) {
        const std::string stored = SaveDataManager::VersionId();
        if (stored != SaveDataManager::SaveVersionId) {
            eng::Log::Info("セーブデータバージョンが異なるので初期化します  NowID:", stored,
                           "  TargetId:", SaveDataManager::SaveVersionId);
            SaveDataManager::Delete();
            SaveDataManager::Load();
            SaveDataManager::SetVersionId(SaveDataManager::SaveVersionId);
        }
    } else {
        SaveDataManager::SetVersionId(SaveDataManager::SaveVersionId);
    }
    m_IsAgreeAndAccept = SaveDataManager::IsAgreeAndAccept();
    m_IsPlayTutorial = SaveDataManager::IsPlayTutorial();
    m_IsEnableVibration = SaveDataManager::IsEnableVibration();
    m_IsViewReview = SaveDataManager::IsViewReview();
    m_IsEnableSound = GameSettings::Instance().m_IsEnableSound;
    // Skins: bit 0 always, only the skins there are; a worn skin must be owned.
    m_OwnedSkins = (GameSettings::Instance().m_OwnedSkins & ((1 << SkinCount) - 1)) | 1;
    m_SkinNo = GameSettings::Instance().m_SkinNo;
    // Needs m_OwnedSkins to be masked already, because IsSkinOwned reads it. Skin 0 is a sure
    // fallback, since its bit was just set.
    if (!IsSkinOwned(m_SkinNo)) {
        eng::Log::Warn(GameSettings::FilePath(), ": the worn skin ", m_SkinNo, " is not owned; skin 0 instead");
        m_SkinNo = 0;
    }
    // The numbers come into the working copy's limits (a file edited by hand
    // or written by another build may hold anything an int holds); one line
    // names every value that was changed.
    std::string changed;
    // Clamps one stored number and notes the change: a stored -5 with lo = 0 returns 0 and adds
    // "name -5 -> 0" to the list, after a comma if it is not the first.
    auto take = [&changed](const char* name, std::int32_t stored, int lo, int hi) {
        const int v = std::clamp<int>(stored, lo, hi);
        if (v != stored) changed += std::string(changed.empty() ? "" : ", ") + name + " " + std::to_string(stored) + " -> " + std::to_string(v);
        return v;
    };
    // For the counters with an upper limit of INT_MAX, the clamp only catches negative values.
    m_InterstitialCount = take("m_InterstitialCount", SaveDataManager::InterstitialCount(), 0, INT_MAX);
    m_PlayerRank = take("m_PlayerRank", SaveDataManager::PlayerRank(), 0, PlayerRankMax);
    m_PlayerExp = take("m_PlayerExp", SaveDataManager::PlayerExp(), 0, PlayerExpMax);
    m_GamePlayCount = take("m_GamePlayCount", SaveDataManager::GamePlayCount(), 0, INT_MAX);
    m_HaveCoin = take("m_HaveCoin", SaveDataManager::HaveCoin(), 0, HaveCoinMax);
    m_ReviewCount = take("m_ReviewCount", SaveDataManager::ReviewCount(), 0, INT_MAX);
    if (changed.empty()) return;
    eng::Log::Warn(SaveData::FilePath(), ": values outside the game's limits were brought into them: ", changed);
    SaveGameData();   // the record holds them as the working copy does
}

// Returns true when there was nothing to write or the write worked, and false only when
// GameSettings::Save failed.
bool AppCommon::SaveSettingsIfChanged() {
    GameSettings& settings = GameSettings::Instance();
    if (settings.m_IsEnableSound == m_IsEnableSound && settings.m_OwnedSkins == m_OwnedSkins &&
        settings.m_SkinNo == m_SkinNo)
        return true;
    const GameSettings before = settings;
    settings.m_IsEnableSound = m_IsEnableSound;
    settings.m_OwnedSkins = m_OwnedSkins;
    settings.m_SkinNo = m_SkinNo;
    if (GameSettings::Save()) return true;
    // If the new values stayed in settings after a failed write, the comparison at the top would
    // find no difference and later calls would return true without writing.
    settings = before;   // so that the next close tries again
    return false;
}

// The range test must come before the shift, as shifting by a negative or too large count is
// undefined. Example: with m_OwnedSkins = 5 (binary 101), skin 2 gives 5 >> 2 = 1, owned; skin 1
// gives 2, whose low bit is 0, not owned.
bool AppCommon::IsSkinOwned(int skin) { return skin >= 0 && skin < SkinCount && (m_OwnedSkins >> skin & 1); }

// Makes its checks before changing anything, so a refused purchase leaves coins and skins as they
// were. A balance equal to the price is enough and ends at 0. The bought skin is also put on.
bool AppCommon::BuySkin(int skin, int price) {
    if (skin < 0 || skin >= SkinCount || IsSkinOwned(skin) || price < 0 || m_HaveCoin < price) return false;
    m_HaveCoin -= price;
    m_OwnedSkins |= 1 << skin;
    m_SkinNo = skin;
    // The purchase touches both stores: the coins belong to the save record, the owned and worn
    // skins to the settings, so both are written here.
    SaveGameData();
    SaveDataManager::Save();
    SaveSettingsIfChanged();
    return true;
}

// Keeps the rule that the worn skin is an owned one. Choosing the skin already worn also returns
// true.
bool AppCommon::SetSkinNo(int skin) {
    if (!IsSkinOwned(skin)) return false;
    m_SkinNo = skin;
    SaveSettingsIfChanged();
    return true;
}

// Copies the working values into SaveDataManager; BuySkin follows it with Save. Sound and skins
// are absent because SaveSettingsIfChanged handles them. A new saved value needs a line here, in
// LoadGameData and in ResetStatics.
void AppCommon::SaveGameData() {
    SaveDataManager::SetIsAgreeAndAccept(m_IsAgreeAndAccept);
    SaveDataManager::SetIsPlayTutorial(m_IsPlayTutorial);
    SaveDataManager::SetInterstitialCount(m_InterstitialCount);
    SaveDataManager::SetPlayerRank(m_PlayerRank);
    SaveDataManager::SetPlayerExp(m_PlayerExp);
    SaveDataManager::SetGamePlayCount(m_GamePlayCount);
    SaveDataManager::SetHaveCoin(m_HaveCoin);
    SaveDataManager::SetIsEnableVibration(m_IsEnableVibration);
    SaveDataManager::SetIsViewReview(m_IsViewReview);
    SaveDataManager::SetReviewCount(m_ReviewCount);
}

// The timer is restarted whether or not a reminder handler is installed.
void AppCommon::SetNotification() {
    if (s_Reminder) s_Reminder(NotificationTitle, NotificationBody, NotificationTimer);
    m_NotificationTimer = NotificationCheckTimer;
}

void AppCommon::SetReminderHandler(ReminderHandler handler) { s_Reminder = std::move(handler); }

// Puts the working copy back to its starting values in memory; neither store is written. The
// installed reminder, vibration and sound handlers are left in place.
void AppCommon::ResetStatics() {
    m_IsAgreeAndAccept = m_IsPlayTutorial = m_IsViewReview = false;
    m_IsEnableVibration = m_IsEnableSound = true;
    m_InterstitialCount = m_PlayerRank = m_PlayerExp = m_GamePlayCount = m_HaveCoin = m_ReviewCount = 0;
    m_GameScore = m_StageNo = 0;
    m_StagesBuilt = 0;
    // Bit 0 alone: skin 0 is owned, which the m_SkinNo = 0 below relies on.
    m_OwnedSkins = 1;
    m_SkinNo = 0;
    m_LastResult = {};
    m_IsMultiTexLoadEnd = false;
    m_MultiTexSprites.clear();
    m_LowCanvas = nullptr;
}

// ---- Working copy ---------------------------------------------------------

void AppCommon::AddPlayerRank(int rank) { m_PlayerRank = ClampAdd(m_PlayerRank, rank, 0, PlayerRankMax); }
void AppCommon::AddPlayerExp(int value) { m_PlayerExp = ClampAdd(m_PlayerExp, value, 0, PlayerExpMax); }
// A negative amount takes coins away but stops at 0: 30 with -50 gives 0, not -20. Code that must
// refuse an unaffordable price has to compare first, as BuySkin does.
void AppCommon::AddHaveCoin(int coin) { m_HaveCoin = ClampAdd(m_HaveCoin, coin, 0, HaveCoinMax); }
void AppCommon::AddReviewCount() { m_ReviewCount = ClampAdd(m_ReviewCount, 1, 0, INT_MAX); }
void AppCommon::AddGamePlayCount() { m_GamePlayCount = ClampAdd(m_GamePlayCount, 1, INT_MIN, INT_MAX); }

// m_StageNo counts from 0 and the returned number from 1: 0 gives 1, 98 gives 99, and 150 still
// gives 99, while m_StageNo itself goes on counting.
int AppCommon::GetStageNo() { return std::min(m_StageNo + 1, 99); }
void AppCommon::AddStageNo() { m_StageNo = ClampAdd(m_StageNo, 1, INT_MIN, INT_MAX); }

// ---- Vibration, reachability ----------------------------------------------

void AppCommon::SetVibrationHandler(VibrationHandler handler) { s_Vibration = std::move(handler); }

// The player's setting is tested first, so with vibration off even a missing handler is not
// reported.
void AppCommon::Vibrate(std::int64_t ms) {
    if (!m_IsEnableVibration) return;
    if (s_Vibration) s_Vibration(ms);
    else eng::Log::Warn("AppCommon: no vibration service is installed; ", ms, " ms not given");
}

void AppCommon::SetSoundHandler(SoundHandler handler) { s_Sound = std::move(handler); }

// Without a handler this does nothing and logs nothing. m_IsEnableSound is not looked at here; the
// id is passed on either way.
void AppCommon::PlaySound(const char* id) {
    if (s_Sound) s_Sound(id);
}

void AppCommon::SetVibrationLarge() { Vibrate(VibrateAndroidLargeMilliSeconds); }
void AppCommon::SetVibrationSmall() { Vibrate(VibrateAndroidSmallMilliSeconds); }

bool AppCommon::IsInternetReachable(bool isLogOff) {
    if (!isLogOff) {
        switch (eng::Device::InternetReachability()) {
        case eng::Reachability::ViaLocalAreaNetwork:
            eng::Log::Info("InternetCheck : reachable via Wifi or cable");
            break;
        case eng::Reachability::ViaCarrierDataNetwork:
            eng::Log::Info("InternetCheck : reachable carrier data network");
            break;
        case eng::Reachability::NotReachable: eng::Log::Info("InternetCheck : internet not reachable"); break;
        }
    }
    return true;
}

// ---- Sprite sheets ---------------------------------------------------------

void AppCommon::LoadMultiTexSprite(const std::string& fileName) {
    // A sheet is one sprite asset here, named after the last part of its path.
    MultiTexSprite rec;
    // The record is added even if the sprite does not load. Its sprite list is then empty, and
    // GetMultiTexSprite returns null for it without the "not found" warning.
    rec.m_Path = fileName;
    if (auto sprite = eng::Resources::Load<eng::Sprite>(fileName)) {
        // The part after the last slash is the sprite's name: "Tex/Icons" gives "Icons", and a
        // path with no slash is used whole.
        const std::size_t slash = fileName.rfind('/');
        rec.m_Sprites.emplace_back(slash == std::string::npos ? fileName : fileName.substr(slash + 1), sprite);
    }
    m_MultiTexSprites.push_back(std::move(rec));
}

std::shared_ptr<eng::Sprite> AppCommon::GetMultiTexSprite(const std::string& fileName, const std::string& spriteName) {
    for (const MultiTexSprite& rec : m_MultiTexSprites) {
        if (rec.m_Path != fileName) continue;
        for (const auto& [name, sprite] : rec.m_Sprites)
            if (name == spriteName) return sprite;
        // The sheet is listed but has no sprite of that name. The search stops at the first record
        // with this path; the warning below is only for a path that was never loaded or was
        // released.
        return nullptr;
    }
    eng::Log::Warn("<color=red>GetMultiTexSprite: not found multi tex sprite [", fileName, "]</color>");
    return nullptr;
}

// An empty name releases the whole list. Sprites already handed out live on while a caller holds
// their shared pointer.
void AppCommon::ReleaseMultiTexSprite(const std::string& fileName) {
    if (fileName.empty()) {
        m_MultiTexSprites.clear();
        return;
    }
    auto it = std::find_if(m_MultiTexSprites.begin(), m_MultiTexSprites.end(),
                           [&](const MultiTexSprite& r) { return r.m_Path == fileName; });
    if (it != m_MultiTexSprites.end()) m_MultiTexSprites.erase(it);
}

// Loads one sheet per frame to spread the cost. The end flag is set only after the last one, so a
// reader that waits for it finds the list complete.
eng::Routine AppCommon::MultiTexLoad() {
    for (const std::string& path : MultiTexLoadTbl) {
        LoadMultiTexSprite(path);
        co_await eng::NextFrame();
    }
    m_IsMultiTexLoadEnd = true;
}

// ---- Scene slots -----------------------------------------------------------

void AppCommon::LoadScenes() {
    // Clears only the handles. Scenes still loaded should be unloaded before this, because
    // UnloadScenes skips a slot whose handle is empty.
    for (auto& slot : m_RootCanvas) slot = nullptr;
    for (int n : {3, 4, 5}) LoadScenes(LoadSceneNo(n));
}

void AppCommon::LoadScenes(LoadSceneNo no) {
    // LoadScene indexes the slot arrays with this number without testing it again.
    if (int(no) < 0 || int(no) >= SlotCount) {
        eng::Log::Error("AppCommon: no scene slot ", int(no));
        return;
    }
    StartRoutine(LoadScene(SceneName(no), ZeltSys::AppCanvasName, no, false));
}

// May be called repeatedly: a filled or loading slot is left alone. An earlier failure does not
// block it, so calling again retries the load.
void AppCommon::EnsureSceneLoaded(LoadSceneNo no) {
    if (int(no) < 0 || int(no) >= SlotCount || m_RootCanvas[std::size_t(no)] || IsSlotLoading(no)) return;
    LoadScenes(no);
}

// The strings are taken by value because the routine outlives the call that starts it: LoadScenes
// passes temporaries, and references to them would dangle after the first co_await.
eng::Routine AppCommon::LoadScene(std::string sceneName, std::string canvasName, LoadSceneNo no,
                                  bool isDestroyMainCamera) {
    const int n = int(no);
    // A retry starts with the failure mark cleared, so IsSlotLoadFailed speaks of the latest
    // attempt only.
    m_SlotLoadFailed[std::size_t(n)] = false;
    m_SlotLoading[std::size_t(n)] = true;
    // Roots arrive inactive, so no controller of the slot scene starts before a screen shows it.
    auto op = eng::SceneManager::LoadSceneAsync(sceneName, eng::LoadSceneMode::Additive, true);
    while (!op->IsDone()) co_await eng::NextFrame();
    m_SlotLoading[std::size_t(n)] = false;
    // A scene that loaded but lacks the named root counts as a failure too, since the slot would
    // have nothing to show.
    eng::GameObject* canvas = op->Failed() ? nullptr : GetRootCanvas(sceneName, canvasName, isDestroyMainCamera);
    if (!canvas) {
        m_SlotLoadFailed[std::size_t(n)] = true;
        m_RootCanvas[std::size_t(n)] = nullptr;
        eng::Log::Error("AppCommon: scene \"", sceneName, "\" ", op->Failed() ? "did not load" : "has no root \"",
                        op->Failed() ? "" : canvasName, op->Failed() ? "" : "\"", "; slot ", n, " stays empty");
        co_return;
    }
    m_RootCanvas[std::size_t(n)] = canvas;
    SetSceneAllObjectActiveFalse(sceneName);
    EventLog::Write("scene", {{"name", sceneName}, {"slot", n}});
}

void AppCommon::UnloadScenes() {
    for (int n : {3, 4, 5}) UnloadScenes(LoadSceneNo(n));
}

void AppCommon::UnloadScenes(LoadSceneNo no) {
    // An empty slot has nothing to unload, so a call for one that was never filled does nothing.
    if (int(no) < 0 || int(no) >= SlotCount || !m_RootCanvas[std::size_t(no)]) return;
    StartRoutine(UnloadScene(SceneName(no), no));
}

eng::Routine AppCommon::UnloadScene(std::string sceneName, LoadSceneNo no) {
    auto op = eng::SceneManager::UnloadSceneAsync(sceneName);
    while (!op->IsDone()) co_await eng::NextFrame();
    // Cleared only after the unload is done, because IsEndUnloadScenes reads the handle as the
    // sign that a scene is still there.
    m_RootCanvas[std::size_t(no)] = nullptr;
}

// Tells only that the slots are empty. A slot still loading counts as empty too, as LoadScene
// fills it at the end.
bool AppCommon::IsEndUnloadScenes() const {
    for (const auto& slot : m_RootCanvas)
        if (slot) return false;
    return true;
}

bool AppCommon::IsEndUnloadScenes(LoadSceneNo no) const {
    // A number outside the slots counts as ended, so a caller polling for it does not wait
    // forever.
    return int(no) < 0 || int(no) >= SlotCount || !m_RootCanvas[std::size_t(no)];
}

bool AppCommon::IsSparableSlotLoading(const std::string& name) const {
    for (int n = 0; n < SlotCount; ++n) {
        const LoadSceneNo no = LoadSceneNo(n);
        // The title and test scenes are left out on purpose of the result: for their names the
        // answer is false even while they load.
        if (no != LoadSceneNo::MenuTitle && no != LoadSceneNo::MainGameTest && IsSlotLoading(no) && name == SceneName(no))
            return true;
    }
    return false;
}

bool AppCommon::IsSlotLoadFailed(LoadSceneNo no) const {
    return int(no) >= 0 && int(no) < SlotCount && m_SlotLoadFailed[std::size_t(no)];
}

eng::GameObject* AppCommon::GetRootCanvasSlot(LoadSceneNo no) const {
    return int(no) >= 0 && int(no) < SlotCount ? m_RootCanvas[std::size_t(no)].Get() : nullptr;
}

// Looks at root objects only; if several bear the canvas name, the last one wins. With
// isDestroyMainCamera set, the same pass destroys the scene's own "Main Camera"; LoadScenes passes
// false and keeps it.
eng::GameObject* AppCommon::GetRootCanvas(const std::string& sceneName, const std::string& canvasName,
                                          bool isDestroyMainCamera) {
    eng::Scene* scene = LoadedScene(sceneName);
    if (!scene) return nullptr;
    eng::GameObject* found = nullptr;
    for (eng::GameObject* root : scene->GetRootGameObjects()) {
        if (root->GetName() == canvasName) found = root;
        else if (isDestroyMainCamera && root->GetName() == "Main Camera") eng::GameObject::Destroy(root);
    }
    return found;
}

void AppCommon::SetSceneAllObjectActiveFalse(const std::string& sceneName) {
    if (eng::Scene* scene = LoadedScene(sceneName))
        for (eng::GameObject* root : scene->GetRootGameObjects()) root->SetActive(false);
}

eng::Canvas* AppCommon::GetLowCanvas() { return m_LowCanvas.Get(); }
void AppCommon::SetLowCanvas(eng::Canvas* canvas) { m_LowCanvas = canvas; }

void AppCommon::InitAppCanvas() {
    if (eng::GameObject* canvas = ZeltSys::GetGoZeltSysAppCanvas()) ZeltSys::FillParent(*canvas);
}

} // namespace game
