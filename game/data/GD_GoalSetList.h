#pragma once
// The goal pattern table: every worksheet of "_GameData/GoalSetData" as a
// GoalPatternData of coloured pins on nine half-lane columns and 25 rows.
// Static; main thread only.
#include <map>
#include <string>

#include "game/data/GD_Table.h"
#include "game/data/GDM_GoalSetData.h"
#include "game/data/GoalPatternData.h"

namespace game {

class GD_GoalSetList : public GD_Table<GD_GoalSetList, GDM_GoalSetData, GoalPatternData> {
public:
    using PinColorId = game::PinColorId;
    static inline const std::string DataPath = "_GameData/GoalSetData";
    static constexpr const char* TableName = "GoalSetData";
    static constexpr int RowNum = 25;
    static constexpr int ColumnNum = 9;

    // Code decoder: adds massNo -> colour when data holds a size letter.
    static void GoalSetIdListData(std::map<int, PinColorId>& map, const std::string& data, int massNo);
    static void AddMasterDatas(const GDM_GoalSetData& asset);
};

} // namespace game
