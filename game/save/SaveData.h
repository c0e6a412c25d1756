#pragma once
// The game's lasting state, as one record saved to "Database/SaveData.json".
// Fresh values are the defaults below (vibration on, empty version). Reached
// through SaveDataManager; main thread.
#include <cstdint>
#include <string>

#include "game/save/ZeltSaveLoad.h"

namespace game {

class SaveData : public ZeltSaveLoad<SaveData> {
public:
    static constexpr const char* RecordName = "SaveData";

    std::string m_VersionId;                // format version; the start-up load sets the current one
    bool m_IsAgreeAndAccept = false;        // terms of use and privacy policy accepted
    bool m_IsPlayTutorial = false;          // tutorial done
    std::int32_t m_InterstitialCount = 0;   // spaces out interstitial adverts
    std::int32_t m_PlayerRank = 0;          // zero-based
    std::int32_t m_PlayerExp = 0;           // toward the next rank
    std::int32_t m_GamePlayCount = 0;
    std::int32_t m_HaveCoin = 0;
    bool m_IsEnableVibration = true;
    bool m_IsViewReview = false;            // the store review page has been offered
    std::int32_t m_ReviewCount = 0;

    // The file's members, in this order and with these names.
    template <class V> void Fields(V& v) {
        v("m_VersionId", m_VersionId);
        v("m_IsAgreeAndAccept", m_IsAgreeAndAccept);
        v("m_IsPlayTutorial", m_IsPlayTutorial);
        v("m_InterstitialCount", m_InterstitialCount);
        v("m_PlayerRank", m_PlayerRank);
        v("m_PlayerExp", m_PlayerExp);
        v("m_GamePlayCount", m_GamePlayCount);
        v("m_HaveCoin", m_HaveCoin);
        v("m_IsEnableVibration", m_IsEnableVibration);
        v("m_IsViewReview", m_IsViewReview);
        v("m_ReviewCount", m_ReviewCount);
    }

    bool operator==(const SaveData&) const = default;
};

} // namespace game
