#pragma once
// The mob pattern table: every worksheet of "_GameData/EnemySetListData" as
// an EnemyPatternData, in workbook order (the stage builder reads them in
// groups of five). Static; main thread only.
#include <map>
#include <string>

#include "game/data/EnemyPatternData.h"
#include "game/data/GD_Table.h"
#include "game/data/GDM_EnemySetListData.h"

namespace game {

class GD_EnemySetList : public GD_Table<GD_EnemySetList, GDM_EnemySetListData, EnemyPatternData> {
public:
    using EnemySetId = game::EnemySetId;
    static inline const std::string DataPath = "_GameData/EnemySetListData";
    static constexpr const char* TableName = "EnemySetListData";
    static constexpr int RowNum = 10;
    static constexpr int LaneNum = 5;

    // Code decoder: adds massNo -> id when data is a body-type code.
    static void EnemySetIdListData(std::map<int, EnemySetId>& map, const std::string& data, int massNo);
    static void AddMasterDatas(const GDM_EnemySetListData& asset);
};

} // namespace game
