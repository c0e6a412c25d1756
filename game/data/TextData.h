#pragma once
// One UI text in the application language, addressed by its position, which
// is its StringId. Made by GD_Text; shared by every reader.
#include <string>

namespace game {

// The rows of the text workbook, in order.
enum class StringId : int {
    Btn_TermsOfUse = 0,
    Btn_TermsPrivacyPolicy = 1,
    Btn_AgreeAndAccept = 2,
    Text_PrivacyPolicyTitle = 3,
    Text_PrivacyPolicyText = 4,
    Text_ConnectionError = 5,
    Text_Rank = 6,
    Btn_Start = 7,
    Text_MaxCombo = 8,
    Text_HighScore = 9,
    Text_Credit = 10,
    Text_NowLoading = 11,
    Text_Tips1_CorrectKey = 12,
    Text_Tips2_UnlockSkin = 13,
    Text_Tips3_Fever = 14,
    Text_Result = 15,
    Text_Scratch = 16,
    Text_Fever = 17,
};
inline constexpr int StringIdCount = 18;

// The names of the StringId values, in order ("Btn_TermsOfUse", ...).
const char* StringIdName(StringId id);

// The language texts are read in.
enum class TextLanguage : int { English = 0, Japanese = 1 };

class TextData {
public:
    std::string m_StringId;   // the id's name as written in the sheet; informative only
    std::string m_Text;

    void Reset() { *this = TextData(); }
};

} // namespace game
