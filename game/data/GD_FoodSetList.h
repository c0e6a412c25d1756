#pragma once
// The food pattern table: every worksheet of "_GameData/FoodSetListData" as a
// FoodPatternData, in workbook order, and the same patterns filed as
// food-only (before the first worksheet with a wall) and food-and-wall (that
// worksheet and every one after it). Static; main thread only.
#include <map>
#include <string>

#include "game/data/FoodPatternData.h"
#include "game/data/GD_Table.h"
#include "game/data/GDM_FoodSetListData.h"

namespace game {

class GD_FoodSetList : public GD_Table<GD_FoodSetList, GDM_FoodSetListData, FoodPatternData> {
public:
    using FoodSetId = game::FoodSetId;
    static inline const std::string DataPath = "_GameData/FoodSetListData";
    static constexpr const char* TableName = "FoodSetListData";
    static constexpr int RowNum = 10;
    static constexpr int LaneNum = 5;

    static inline std::optional<List> m_FoodOnlyDatas;
    static inline std::optional<List> m_FoodAndWallDatas;
    // No wall seen yet in the running conversion.
    static inline bool m_IsFoodOnly = true;

    static void Setup();
    static std::shared_ptr<const FoodPatternData> GetFoodOnlyDataList(int no);
    static std::shared_ptr<const FoodPatternData> GetFoodAndWallDataList(int no);

    // Code decoder: adds massNo -> id when data is a food code; a wall clears m_IsFoodOnly.
    static void FoodSetIdListData(std::map<int, FoodSetId>& map, const std::string& data, int massNo);
    static void AddMasterDatas(const GDM_FoodSetListData& asset);
    static void ResetForTest();
};

} // namespace game
