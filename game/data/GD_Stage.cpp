/*
 * Converts each worksheet into one building record in two passes. The first reads the item counts
 * from the first three rows, finds the ground floor and decodes the cells into one map per row.
 * The second walks the floors upwards and turns those maps into placed cells. Rows below the
 * ground floor are decoded but place nothing.
 */
#include "game/data/GD_Stage.h"

namespace game {

void GD_Stage::SetIdListData(std::map<int, SetId>& map, const std::string& code, int massNo) {
    if (auto id = DecodeStageCode(code)) map[massNo] = *id;
}

void GD_Stage::AddMasterDatas(const GDM_StageData& asset) {
    Setup();
    // A single worksheet without rows stops the whole conversion before any record is added.
    if (!SheetsLongEnough(asset, 1)) return;
    for (const auto& sheet : asset.sheets) {
        auto record = std::make_shared<StageData>();
        std::vector<std::map<int, SetId>> rows(sheet.list.size());
        for (std::size_t r = 0; r < sheet.list.size(); ++r) {
            const auto& row = sheet.list[r];
            if (r <= 2) {
                const int items = AtLeast(row.ItemNum, 0, sheet.name, r, "ItemNum");
                if (r == 0) record->m_Panel_LadderNum = items;
                if (r == 1) record->m_Panel_FireExtinNum = items;
                if (r == 2) record->m_Panel_PickazeNum = items;
            }
            // The first row without a comment lies just below floor 0. In row 0
            // that gives -1, so the search goes on.
            if (row.Cmt_3.empty() && record->m_FloorNum < 0) record->m_FloorNum = int(r) - 1;
            for (int c = 0; c < MassNum; ++c) {
                CheckCode(sheet.name, r, c, row.Cell(c), DecodeStageCode);
                SetIdListData(rows[r], row.Cell(c), c);
            }
        }
        std::vector<SetObjData> cells;
        for (int f = 0; f <= record->m_FloorNum; ++f) {
            // The sheet has the top floor first, so the row index falls as f rises: with
            // m_FloorNum 3, floor 0 is row 3 and floor 3 is row 0.
            const auto& row = rows[std::size_t(record->m_FloorNum - f)];
            for (int c = 0; c < MassNum; ++c) {
                auto it = row.find(c);
                if (it == row.end()) continue;
                if (it->second == SetId::Set_PartitionMoveDown)
                    cells.emplace_back(f + 1, c, SetId::Set_PartitionMove, true);   // it moves down from the floor above
                else
                    cells.emplace_back(f, c, it->second);
            }
        }
        record->SetObjDataList(cells);
        m_Datas->push_back(record);
    }
}

} // namespace game
