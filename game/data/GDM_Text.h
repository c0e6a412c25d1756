#pragma once
// Sheet asset "_GameData/TextListData" (GD_Text).
// One Sheet per worksheet in workbook order, one Param per data row, fields
// named as the header row. Imported from assets/sheets/ by fitrun-sheets;
// immutable once loaded.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/data/GDM_Sheet.h"

namespace game {

class GDM_Text : public eng::Asset {
public:
    struct Param {
        std::string StringId;
        std::string Text_English;
        std::string Text_Japanese;
        std::string Comment;
        template <class V> void Fields(V& v) {
            v("StringId", StringId);
            v("Text_English", Text_English);
            v("Text_Japanese", Text_Japanese);
            v("Comment", Comment);
        }
    };
    using Sheet = GDM_Sheet<Param>;

    std::vector<Sheet> sheets;

    template <class V> void Fields(V& v) { v("sheets", sheets); }
};

} // namespace game
