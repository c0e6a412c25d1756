#pragma once
// A stage building from one worksheet of the stage table: its top floor
// number, three item counts and the placed cells, floor 0 first. Made by
// GD_Stage and never changed afterwards; shared by every reader.
#include <vector>

#include "game/data/SetObjData.h"

namespace game {

class StageData {
public:
    int m_StageNo = -1;              // not set by the loader: a stage is known by its position
    int m_FloorNum = -1;             // the highest floor number; -1 when the sheet defines no floor
    int m_Panel_LadderNum = 0;       // ItemNum of row 0
    int m_Panel_FireExtinNum = 0;    // ItemNum of row 1
    int m_Panel_PickazeNum = 0;      // ItemNum of row 2
    std::vector<SetObjData> m_SetObjDateList;

    void Reset() {
        m_StageNo = -1;
        m_FloorNum = -1;
        m_Panel_LadderNum = 0;
        m_Panel_FireExtinNum = 0;
        m_Panel_PickazeNum = 0;
        m_SetObjDateList.clear();
    }
    // Stores a copy, so the loader's working list is not shared.
    void SetObjDataList(const std::vector<SetObjData>& list) { m_SetObjDateList = list; }
};

} // namespace game
