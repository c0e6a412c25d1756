#pragma once
// Sheet asset "EnemyPos" (no resource path; no loader reads it).
// One Sheet per worksheet in workbook order, one Param per data row, fields
// named as the header row. Imported from assets/sheets/ by fitrun-sheets;
// immutable once loaded.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/data/GDM_Sheet.h"

namespace game {

class GDM_EnemyPos : public eng::Asset {
public:
    struct Param {
        int AreaId = 0;
        int EnemyId = 0;
        float PosX = 0.0f;
        float PosZ = 0.0f;
        template <class V> void Fields(V& v) {
            v("AreaId", AreaId);
            v("EnemyId", EnemyId);
            v("PosX", PosX);
            v("PosZ", PosZ);
        }
    };
    using Sheet = GDM_Sheet<Param>;

    std::vector<Sheet> sheets;

    template <class V> void Fields(V& v) { v("sheets", sheets); }
};

} // namespace game
