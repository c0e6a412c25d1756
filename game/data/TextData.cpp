/*
 * Maps a StringId to its name through a table indexed by the enum's number.
 */
#include "game/data/TextData.h"

namespace game {

const char* StringIdName(StringId id) {
    // Entries must keep the enum's order; 6 gives "Text_Rank", while -1 or 18 falls outside and
    // gets the placeholder.
    static const char* const names[StringIdCount] = {
        "Btn_TermsOfUse",        "Btn_TermsPrivacyPolicy", "Btn_AgreeAndAccept",   "Text_PrivacyPolicyTitle",
        "Text_PrivacyPolicyText", "Text_ConnectionError",  "Text_Rank",            "Btn_Start",
        "Text_MaxCombo",         "Text_HighScore",         "Text_Credit",          "Text_NowLoading",
        "Text_Tips1_CorrectKey", "Text_Tips2_UnlockSkin",  "Text_Tips3_Fever",     "Text_Result",
        "Text_Scratch",          "Text_Fever",
    };
    const int i = int(id);
    return i >= 0 && i < StringIdCount ? names[i] : "(no StringId)";
}

} // namespace game
