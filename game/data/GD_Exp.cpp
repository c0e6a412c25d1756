/*
 * Flattens the rows of every worksheet into one record list, read back by clamped position or by a
 * linear search on the id.
 */
#include "game/data/GD_Exp.h"

namespace game {

std::shared_ptr<const ExpData> GD_Exp::GetData(int index) { return GetDataClamped(index); }

std::shared_ptr<const ExpData> GD_Exp::GetData(const std::string& id) {
    for (const auto& r : GetDataLists())
        if (r->m_Id == id) return r;
    return nullptr;
}

void GD_Exp::AddMasterDatas(const GDM_Exp& asset) {
    Setup();
    // Positions run on across worksheets: after a first sheet of 3 rows, the second sheet's first
    // row has index 3.
    for (const auto& sheet : asset.sheets)
        for (std::size_t row = 0; row < sheet.list.size(); ++row) {
            const auto& p = sheet.list[row];
            auto r = std::make_shared<ExpData>();
            r->m_Id = p.Id;
            r->m_Name = p.Name;
            // A rank needs some experience: 0 or less would never fill the gauge.
            r->m_NeedExp = AtLeast(p.NeedExp, 1, sheet.name, row, "NeedExp");
            m_Datas->push_back(r);
        }
}

} // namespace game
