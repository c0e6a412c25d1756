#pragma once
// Sheet asset "_GameData/StageData" (GD_Stage).
// One Sheet per worksheet in workbook order, one Param per data row, fields
// named as the header row. Imported from assets/sheets/ by fitrun-sheets;
// immutable once loaded.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/data/GDM_Sheet.h"

namespace game {

class GDM_StageData : public eng::Asset {
public:
    struct Param {
        int ItemNum = 0;
        std::string C01, C02, C03, C04, C05, C06, C07, C08, C09, C10, C11, C12, C13, C14, C15;
        std::string Cmt_3;

        // C01..C15 by column index 0..14.
        const std::string& Cell(int column) const {
            const std::string* cells[] = {&C01, &C02, &C03, &C04, &C05, &C06, &C07, &C08,
                                          &C09, &C10, &C11, &C12, &C13, &C14, &C15};
            return *cells[column];
        }

        template <class V> void Fields(V& v) {
            v("ItemNum", ItemNum);
            v("C01", C01);
            v("C02", C02);
            v("C03", C03);
            v("C04", C04);
            v("C05", C05);
            v("C06", C06);
            v("C07", C07);
            v("C08", C08);
            v("C09", C09);
            v("C10", C10);
            v("C11", C11);
            v("C12", C12);
            v("C13", C13);
            v("C14", C14);
            v("C15", C15);
            v("Cmt_3", Cmt_3);
        }
    };
    using Sheet = GDM_Sheet<Param>;

    std::vector<Sheet> sheets;

    template <class V> void Fields(V& v) { v("sheets", sheets); }
};

} // namespace game
