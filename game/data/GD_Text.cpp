/*
 * Flattens the text worksheets into one list and looks texts up by their position in it. The
 * language is applied during conversion, so a later change of m_UseLanguage does not alter records
 * already made.
 */
#include "game/data/GD_Text.h"

namespace game {

std::shared_ptr<const TextData> GD_Text::GetData(int index) { return GetDataClamped(index); }

std::string GD_Text::GetText(StringId id) {
    const List& list = GetDataLists();
    const int index = int(id);
    if (index < 0 || std::size_t(index) >= list.size()) {
        eng::Log::Error(DataPath, ": no text for ", StringIdName(id), " (", list.size(), " rows)");
        return {};
    }
    return list[std::size_t(index)]->m_Text;
}

void GD_Text::SetGDM_Text_MasterDatas(const GDM_Text& masterDatas, List& datas) {
    // Positions run on across worksheets: with 3 rows in the first, the second starts at index 3.
    for (const auto& sheet : masterDatas.sheets)
        for (const auto& p : sheet.list) {
            auto r = std::make_shared<TextData>();
            r->m_StringId = p.StringId;
            r->m_Text = m_UseLanguage == TextLanguage::English ? p.Text_English : p.Text_Japanese;
            datas.push_back(r);
        }
}

void GD_Text::AddMasterDatas(const GDM_Text& asset) {
    Setup();
    SetGDM_Text_MasterDatas(asset, *m_Datas);
}

} // namespace game
