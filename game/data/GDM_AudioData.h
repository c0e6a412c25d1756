#pragma once
// Sheet asset "_GameData/AudioData" (GD_Audio).
// One Sheet per worksheet in workbook order, one Param per data row, fields
// named as the header row. Imported from assets/sheets/ by fitrun-sheets;
// immutable once loaded.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/data/GDM_Sheet.h"

namespace game {

class GDM_AudioData : public eng::Asset {
public:
    struct Param {
        std::string Id;
        std::string Name;
        int Prio = 0;
        std::string FilePath_JP;
        std::string FilePath_EN;
        template <class V> void Fields(V& v) {
            v("Id", Id);
            v("Name", Name);
            v("Prio", Prio);
            v("FilePath_JP", FilePath_JP);
            v("FilePath_EN", FilePath_EN);
        }
    };
    using Sheet = GDM_Sheet<Param>;

    std::vector<Sheet> sheets;

    template <class V> void Fields(V& v) { v("sheets", sheets); }
};

} // namespace game
