#pragma once
// Sheet asset "_GameData/FoodSetListData" (GD_FoodSetList): a lane-pattern
// workbook (GDM_LaneSheetData), a type of its own so that it loads and caches
// apart from the other.
#include "game/data/GDM_LaneSheetData.h"

namespace game {

class GDM_FoodSetListData final : public GDM_LaneSheetData {};

} // namespace game
