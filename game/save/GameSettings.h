#pragma once
// The player's settings, as one record saved to "Database/Settings.json"
// beside the save record, through the same store (length-prefixed JSON,
// written safely behind the data-folder lock). Kept apart from SaveData so
// that record's fields and bytes never change for a setting. Loading keeps
// every member it can read: a missing or unreadable member takes its default
// below, an unknown one is ignored, and a broken or missing file gives the
// defaults (each named in the log). To add a setting, give it a member with
// its default and list it in Fields; older files load with the default.
// Reached through GameSettings::Instance(); main thread.
#include <cstdint>

#include "game/save/ZeltSaveLoad.h"

namespace game {

class GameSettings : public ZeltSaveLoad<GameSettings> {
public:
    static constexpr const char* RecordName = "Settings";
    static constexpr bool KeepsReadableMembers = true;

    bool m_IsEnableSound = true;   // music and effects
    std::int32_t m_OwnedSkins = 1; // the runner's skins bought, bit n for skin n (skin 0 is hers from the start)
    std::int32_t m_SkinNo = 0;     // the skin she wears

    // The file's members, in this order and with these names.
    template <class V> void Fields(V& v) {
        v("m_IsEnableSound", m_IsEnableSound);
        v("m_OwnedSkins", m_OwnedSkins);
        v("m_SkinNo", m_SkinNo);
    }

    bool operator==(const GameSettings&) const = default;
};

} // namespace game
