#pragma once
// The stage table: every worksheet of "_GameData/StageData" as the StageData
// of a building, fifteen cells wide, top floor first in the sheet. No start-up
// step loads it. Static; main thread only.
#include <map>
#include <string>

#include "game/data/GD_Table.h"
#include "game/data/GDM_StageData.h"
#include "game/data/StageData.h"

namespace game {

class GD_Stage : public GD_Table<GD_Stage, GDM_StageData, StageData> {
public:
    using SetId = game::SetId;
    static inline const std::string DataPath = "_GameData/StageData";
    static constexpr const char* TableName = "StageData";
    static constexpr int MassNum = 15;

    // Code decoder: adds massNo -> id when code is a stage code.
    static void SetIdListData(std::map<int, SetId>& map, const std::string& code, int massNo);
    static void AddMasterDatas(const GDM_StageData& asset);
};

} // namespace game
