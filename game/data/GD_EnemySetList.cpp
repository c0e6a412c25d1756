/*
 * Converts each worksheet into one mob pattern: codes are decoded into a lane map per row, then
 * flattened row by row into a cell list that the record copies.
 */
#include "game/data/GD_EnemySetList.h"

namespace game {

// A code that does not decode adds no entry, so that lane stays empty in the pattern.
void GD_EnemySetList::EnemySetIdListData(std::map<int, EnemySetId>& map, const std::string& data, int massNo) {
    if (auto id = DecodeEnemyCode(data)) map[massNo] = *id;
}

void GD_EnemySetList::AddMasterDatas(const GDM_EnemySetListData& asset) {
    Setup();
    // Checked before any record is made, because the at() calls below throw on a missing row; on
    // failure no worksheet is added.
    if (!SheetsLongEnough(asset, RowNum)) return;
    for (const auto& sheet : asset.sheets) {
        auto record = std::make_shared<EnemyPatternData>();
        record->m_StageZSize = sheet.list.at(0).ZSize;
        std::map<int, EnemySetId> rows[RowNum];
        for (int y = 0; y < RowNum; ++y)
            for (int x = 0; x < LaneNum; ++x) {
                const std::string& code = sheet.list.at(std::size_t(y)).Lane(x);
                CheckCode(sheet.name, std::size_t(y), x, code, DecodeEnemyCode);
                EnemySetIdListData(rows[y], code, x);
            }
        // Lane becomes x and row becomes y: a mob in row 2, lane 3 is stored at (3, 2).
        std::vector<SetEnemyData> cells;
        for (int y = 0; y < RowNum; ++y)
            for (int x = 0; x < LaneNum; ++x)
                if (auto it = rows[y].find(x); it != rows[y].end())
                    cells.emplace_back(it->second, eng::Vec2(float(x), float(y)));
        record->SetEnemyDataList(cells);
        m_Datas->push_back(record);
    }
}

} // namespace game
