#pragma once
// Sheet asset "_GameData/EnemySetListData" (GD_EnemySetList): a lane-pattern
// workbook (GDM_LaneSheetData), a type of its own so that it loads and caches
// apart from the other.
#include "game/data/GDM_LaneSheetData.h"

namespace game {

class GDM_EnemySetListData final : public GDM_LaneSheetData {};

} // namespace game
