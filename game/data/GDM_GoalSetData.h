#pragma once
// Sheet asset "_GameData/GoalSetData" (GD_GoalSetList).
// One Sheet per worksheet in workbook order, one Param per data row, fields
// named as the header row. Imported from assets/sheets/ by fitrun-sheets;
// immutable once loaded.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/data/GDM_Sheet.h"

namespace game {

class GDM_GoalSetData : public eng::Asset {
public:
    struct Param {
        int ZSize = 0;
        std::string Lane1, Lane1_1, Lane2, Lane2_2, Lane3, Lane3_2, Lane4, Lane4_2, Lane5;

        // Lane1, Lane1_1, ... Lane5 by column index 0..8.
        const std::string& Lane(int lane) const {
            const std::string* cells[] = {&Lane1, &Lane1_1, &Lane2, &Lane2_2, &Lane3,
                                          &Lane3_2, &Lane4, &Lane4_2, &Lane5};
            return *cells[lane];
        }

        template <class V> void Fields(V& v) {
            v("ZSize", ZSize);
            v("Lane1", Lane1);
            v("Lane1_1", Lane1_1);
            v("Lane2", Lane2);
            v("Lane2_2", Lane2_2);
            v("Lane3", Lane3);
            v("Lane3_2", Lane3_2);
            v("Lane4", Lane4);
            v("Lane4_2", Lane4_2);
            v("Lane5", Lane5);
        }
    };
    using Sheet = GDM_Sheet<Param>;

    std::vector<Sheet> sheets;

    template <class V> void Fields(V& v) { v("sheets", sheets); }
};

} // namespace game
