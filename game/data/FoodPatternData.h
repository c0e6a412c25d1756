#pragma once
// A food pattern: the food and wall cells of one worksheet, in walk order.
// Made by its table loader from one worksheet and never changed afterwards;
// shared by every reader.
#include <vector>

#include "game/data/SetFoodData.h"

namespace game {

class FoodPatternData {
public:
    int m_PatternNo = -1;    // not set by the loader: a pattern is known by its position
    int m_StageZSize = 0;    // the pattern's length along the course (row 0's ZSize)
    std::vector<SetFoodData> m_SetFoodDateList;

    void Reset() {
        m_PatternNo = -1;
        m_StageZSize = 0;
        m_SetFoodDateList.clear();
    }
    // Stores a copy, so the loader's working list is not shared.
    void SetFoodDataList(const std::vector<SetFoodData>& list) { m_SetFoodDateList = list; }
};

} // namespace game
