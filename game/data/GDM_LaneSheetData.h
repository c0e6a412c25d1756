#pragma once
// A lane-pattern workbook as a sheet asset: the mob patterns
// (GDM_EnemySetListData) and the food patterns (GDM_FoodSetListData) share this
// shape. One Sheet per worksheet in workbook order, one Param per data row,
// fields named as the header row. Imported from assets/sheets/ by
// fitrun-sheets; immutable once loaded.
#include <vector>

#include "engine/core/Asset.h"
#include "game/data/GDM_LaneParam.h"
#include "game/data/GDM_Sheet.h"

namespace game {

class GDM_LaneSheetData : public eng::Asset {
public:
    using Param = GDM_LaneParam;
    using Sheet = GDM_Sheet<Param>;

    std::vector<Sheet> sheets;

    template <class V> void Fields(V& v) { v("sheets", sheets); }
};

} // namespace game
