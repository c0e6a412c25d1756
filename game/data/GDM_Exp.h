#pragma once
// Sheet asset "_GameData/ExperienceData" (GD_Exp).
// One Sheet per worksheet in workbook order, one Param per data row, fields
// named as the header row. Imported from assets/sheets/ by fitrun-sheets;
// immutable once loaded.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/data/GDM_Sheet.h"

namespace game {

class GDM_Exp : public eng::Asset {
public:
    struct Param {
        std::string Id;
        std::string Name;
        int NeedExp = 0;
        template <class V> void Fields(V& v) {
            v("Id", Id);
            v("Name", Name);
            v("NeedExp", NeedExp);
        }
    };
    using Sheet = GDM_Sheet<Param>;

    std::vector<Sheet> sheets;

    template <class V> void Fields(V& v) { v("sheets", sheets); }
};

} // namespace game
