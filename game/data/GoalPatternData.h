#pragma once
// A goal pattern: the pins of one worksheet, in walk order.
// Made by its table loader from one worksheet and never changed afterwards;
// shared by every reader.
#include <vector>

#include "game/data/SetGoalData.h"

namespace game {

class GoalPatternData {
public:
    int m_PatternNo = -1;    // not set by the loader: a pattern is known by its position
    int m_StageZSize = 0;    // the pattern's length along the course (row 0's ZSize)
    std::vector<SetGoalData> m_SetGoalDateList;

    void Reset() {
        m_PatternNo = -1;
        m_StageZSize = 0;
        m_SetGoalDateList.clear();
    }
    // Stores a copy, so the loader's working list is not shared.
    void SetGoalDataList(const std::vector<SetGoalData>& list) { m_SetGoalDateList = list; }
};

} // namespace game
