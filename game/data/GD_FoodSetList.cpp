/*
 * Converts each worksheet into one food pattern and files it twice: in the full table and in
 * either the food-only or the food-and-wall list. Decoding a wall cell lowers m_IsFoodOnly, and
 * that shared flag picks the list once the worksheet is done. The two getters read those lists
 * through one bounds-checked helper.
 */
#include "game/data/GD_FoodSetList.h"

namespace game {

// Extends the base setup with the two extra lists. Each is created only when absent, so a repeated
// call keeps the patterns already filed.
void GD_FoodSetList::Setup() {
    GD_Table::Setup();
    if (!m_FoodOnlyDatas) m_FoodOnlyDatas.emplace();
    if (!m_FoodAndWallDatas) m_FoodAndWallDatas.emplace();
}

namespace {
// A list that was never created counts as having 0 patterns, so a request before loading is logged
// and answered with null like any other number out of range.
std::shared_ptr<const FoodPatternData> At(const std::optional<GD_FoodSetList::List>& list, int no, const char* what) {
    const std::size_t n = list ? list->size() : 0;
    if (no < 0 || std::size_t(no) >= n) {
        eng::Log::Error(GD_FoodSetList::DataPath, ": no ", what, " pattern ", no, " (", n, " patterns)");
        return nullptr;
    }
    return (*list)[std::size_t(no)];
}
} // namespace

std::shared_ptr<const FoodPatternData> GD_FoodSetList::GetFoodOnlyDataList(int no) {
    return At(m_FoodOnlyDatas, no, "food-only");
}

std::shared_ptr<const FoodPatternData> GD_FoodSetList::GetFoodAndWallDataList(int no) {
    return At(m_FoodAndWallDatas, no, "food-and-wall");
}

// Besides filling the map, this lowers m_IsFoodOnly on a wall and never raises it, so a call from
// elsewhere during a conversion would affect the filing.
void GD_FoodSetList::FoodSetIdListData(std::map<int, FoodSetId>& map, const std::string& data, int massNo) {
    if (auto id = DecodeFoodCode(data)) {
        map[massNo] = *id;
        if (*id == FoodSetId::Set_Wall) m_IsFoodOnly = false;
    }
}

void GD_FoodSetList::AddMasterDatas(const GDM_FoodSetListData& asset) {
    Setup();
    if (!SheetsLongEnough(asset, RowNum)) return;
    // Once per conversion: a worksheet after the first one with a wall is
    // filed with the food-and-wall patterns even without walls of its own, so
    // the workbook lists its food-only worksheets first.
    m_IsFoodOnly = true;
    for (const auto& sheet : asset.sheets) {
        auto record = std::make_shared<FoodPatternData>();
        record->m_StageZSize = sheet.list.at(0).ZSize;
        std::map<int, FoodSetId> rows[RowNum];
        for (int y = 0; y < RowNum; ++y)
            for (int x = 0; x < LaneNum; ++x) {
                const std::string& code = sheet.list.at(std::size_t(y)).Lane(x);
                CheckCode(sheet.name, std::size_t(y), x, code, DecodeFoodCode);
                FoodSetIdListData(rows[y], code, x);
            }
        std::vector<SetFoodData> cells;
        for (int y = 0; y < RowNum; ++y)
            for (int x = 0; x < LaneNum; ++x)
                if (auto it = rows[y].find(x); it != rows[y].end())
                    cells.emplace_back(it->second, eng::Vec2(float(x), float(y)));
        record->SetFoodDataList(cells);
        // Both lists share this one record, but number it differently: if worksheets 0 and 1 have
        // no walls and 2 has one, worksheet 2 is number 0 of the food-and-wall list.
        m_Datas->push_back(record);
        (m_IsFoodOnly ? *m_FoodOnlyDatas : *m_FoodAndWallDatas).push_back(record);
    }
}

// Drops the lists themselves, not just their contents; Setup has to create them again before
// patterns can be added.
void GD_FoodSetList::ResetForTest() {
    GD_Table::ResetForTest();
    m_FoodOnlyDatas.reset();
    m_FoodAndWallDatas.reset();
    m_IsFoodOnly = true;
}

} // namespace game
