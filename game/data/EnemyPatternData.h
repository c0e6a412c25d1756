#pragma once
// A mob pattern: the mobs of one worksheet, in walk order.
// Made by its table loader from one worksheet and never changed afterwards;
// shared by every reader.
#include <vector>

#include "game/data/SetEnemyData.h"

namespace game {

class EnemyPatternData {
public:
    int m_PatternNo = -1;    // not set by the loader: a pattern is known by its position
    int m_StageZSize = 0;    // the pattern's length along the course (row 0's ZSize)
    std::vector<SetEnemyData> m_SetEnemyDateList;

    void Reset() {
        m_PatternNo = -1;
        m_StageZSize = 0;
        m_SetEnemyDateList.clear();
    }
    // Stores a copy, so the loader's working list is not shared.
    void SetEnemyDataList(const std::vector<SetEnemyData>& list) { m_SetEnemyDateList = list; }
};

} // namespace game
