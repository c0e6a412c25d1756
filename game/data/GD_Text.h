#pragma once
// The text table: one TextData per row of "_GameData/TextListData", in the
// order of StringId, each in the application language. Static; main thread
// only.
#include <string>

#include "game/data/GD_Table.h"
#include "game/data/GDM_Text.h"
#include "game/data/TextData.h"

namespace game {

class GD_Text : public GD_Table<GD_Text, GDM_Text, TextData> {
public:
    static inline const std::string DataPath = "_GameData/TextListData";
    static constexpr const char* TableName = "TextListData";

    // The language conversions read texts in; the application keeps it in
    // step with its own setting (English unless changed).
    static inline TextLanguage m_UseLanguage = TextLanguage::English;

    static const List& GetDatas() { return GetDataLists(); }
    // As GD_Exp::GetData: an index at or beyond the count gives the last record.
    static std::shared_ptr<const TextData> GetData(int index);
    // The text at the position of the id (not matched against the sheet's
    // StringId column); empty, and reported, when the table has no such row.
    static std::string GetText(StringId id);

    // Appends one record per row of every worksheet to datas.
    static void SetGDM_Text_MasterDatas(const GDM_Text& masterDatas, List& datas);
    static void AddMasterDatas(const GDM_Text& asset);
};

} // namespace game
