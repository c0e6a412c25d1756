#pragma once
// The one way into the save record: static file operations and one get/set
// pair per field of SaveData, each loading the file on first use; the statics
// work with or without the component. The component itself lives on the
// persistent system root and carries no data; a second copy removes itself
// when it wakes. Main thread.
#include <cstdint>
#include <string>

#include "game/save/SaveData.h"
#include "game/save/ZeltSingletonBehaviour.h"

namespace game {

class SaveDataManager : public ZeltSingletonBehaviour<SaveDataManager> {
    ENG_COMPONENT(SaveDataManager)

public:
    using SaveData = game::SaveData;

    // The format version every file written by this build holds.
    static constexpr const char* SaveVersionId = "0.0.1";

    // Writes the file; the listener (the shell's event log) hears every outcome.
    static bool Save() {
        const bool ok = SaveData::Save();
        if (s_OnSaved) s_OnSaved(ok);
        return ok;
    }
    using SavedListener = void (*)(bool ok);
    static void SetSavedListener(SavedListener listener) { s_OnSaved = listener; }
    static void Load() { SaveData::Load(); }
    static bool IsExist() { return SaveData::IsExist(); }
    static void Delete() { SaveData::Delete(); }

    static const std::string& VersionId() { return SaveData::Instance().m_VersionId; }
    static void SetVersionId(std::string v) { SaveData::Instance().m_VersionId = std::move(v); }
    static bool IsAgreeAndAccept() { return SaveData::Instance().m_IsAgreeAndAccept; }
    static void SetIsAgreeAndAccept(bool v) { SaveData::Instance().m_IsAgreeAndAccept = v; }
    static bool IsPlayTutorial() { return SaveData::Instance().m_IsPlayTutorial; }
    static void SetIsPlayTutorial(bool v) { SaveData::Instance().m_IsPlayTutorial = v; }
    static std::int32_t InterstitialCount() { return SaveData::Instance().m_InterstitialCount; }
    static void SetInterstitialCount(std::int32_t v) { SaveData::Instance().m_InterstitialCount = v; }
    static std::int32_t PlayerRank() { return SaveData::Instance().m_PlayerRank; }
    static void SetPlayerRank(std::int32_t v) { SaveData::Instance().m_PlayerRank = v; }
    static std::int32_t PlayerExp() { return SaveData::Instance().m_PlayerExp; }
    static void SetPlayerExp(std::int32_t v) { SaveData::Instance().m_PlayerExp = v; }
    static std::int32_t GamePlayCount() { return SaveData::Instance().m_GamePlayCount; }
    static void SetGamePlayCount(std::int32_t v) { SaveData::Instance().m_GamePlayCount = v; }
    static std::int32_t HaveCoin() { return SaveData::Instance().m_HaveCoin; }
    static void SetHaveCoin(std::int32_t v) { SaveData::Instance().m_HaveCoin = v; }
    static bool IsEnableVibration() { return SaveData::Instance().m_IsEnableVibration; }
    static void SetIsEnableVibration(bool v) { SaveData::Instance().m_IsEnableVibration = v; }
    static bool IsViewReview() { return SaveData::Instance().m_IsViewReview; }
    static void SetIsViewReview(bool v) { SaveData::Instance().m_IsViewReview = v; }
    static std::int32_t ReviewCount() { return SaveData::Instance().m_ReviewCount; }
    static void SetReviewCount(std::int32_t v) { SaveData::Instance().m_ReviewCount = v; }

    void Awake() override;
    bool WantsUpdates() const override { return false; }

private:
    static inline SavedListener s_OnSaved = nullptr;
};

} // namespace game
