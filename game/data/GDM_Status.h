#pragma once
// Sheet asset "Status" (no resource path; no loader reads it).
// One Sheet per worksheet in workbook order, one Param per data row, fields
// named as the header row. Imported from assets/sheets/ by fitrun-sheets;
// immutable once loaded.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/data/GDM_Sheet.h"

namespace game {

class GDM_Status : public eng::Asset {
public:
    struct Param {
        int Id = 0;
        int Hp = 0;
        float Spd = 0.0f;
        int Akt = 0;
        float AtkRange = 0.0f;
        template <class V> void Fields(V& v) {
            v("Id", Id);
            v("Hp", Hp);
            v("Spd", Spd);
            v("Akt", Akt);
            v("AtkRange", AtkRange);
        }
    };
    using Sheet = GDM_Sheet<Param>;

    std::vector<Sheet> sheets;

    template <class V> void Fields(V& v) { v("sheets", sheets); }
};

} // namespace game
