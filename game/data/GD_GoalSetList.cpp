/*
 * Turns each worksheet of a parsed goal asset into one pattern record: cells are decoded into a
 * column map per row, then flattened into a pin list that goes into m_Datas. All worksheets are
 * measured before the first is converted, so one short worksheet means no records are added.
 */
#include "game/data/GD_GoalSetList.h"

namespace game {

void GD_GoalSetList::GoalSetIdListData(std::map<int, PinColorId>& map, const std::string& data, int massNo) {
    if (auto id = DecodeGoalCode(data)) map[massNo] = *id;
}

void GD_GoalSetList::AddMasterDatas(const GDM_GoalSetData& asset) {
    Setup();
    if (!SheetsLongEnough(asset, RowNum)) return;
    for (const auto& sheet : asset.sheets) {
        auto record = std::make_shared<GoalPatternData>();
        record->m_StageZSize = sheet.list.at(0).ZSize;
        std::map<int, PinColorId> rows[RowNum];
        for (int y = 0; y < RowNum; ++y)
            for (int x = 0; x < ColumnNum; ++x) {
                const std::string& code = sheet.list.at(std::size_t(y)).Lane(x);
                CheckCode(sheet.name, std::size_t(y), x, code, DecodeGoalCode);
                GoalSetIdListData(rows[y], code, x);
            }
        std::vector<SetGoalData> cells;
        // Walks rows first, then columns, which fixes the pin order; a red code in column 4 of row
        // 2 becomes scale 2.0 at (4, 2).
        for (int y = 0; y < RowNum; ++y)
            for (int x = 0; x < ColumnNum; ++x)
                if (auto it = rows[y].find(x); it != rows[y].end())
                    cells.emplace_back(it->second, PinScaleOf(it->second), eng::Vec2(float(x), float(y)));
        record->SetGoalDataList(cells);
        m_Datas->push_back(record);
    }
}

} // namespace game
