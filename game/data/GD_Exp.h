#pragma once
// The experience table: one ExpData per row of "_GameData/ExperienceData",
// in workbook order, the row number being the rank. Static; main thread only.
#include <string>

#include "game/data/ExpData.h"
#include "game/data/GD_Table.h"
#include "game/data/GDM_Exp.h"

namespace game {

class GD_Exp : public GD_Table<GD_Exp, GDM_Exp, ExpData> {
public:
    static inline const std::string DataPath = "_GameData/ExperienceData";
    static constexpr const char* TableName = "ExperienceData";

    static const List& GetDatas() { return GetDataLists(); }
    // The record at index; an index at or beyond the count gives the last
    // record. Nothing (reported) while the table is empty.
    static std::shared_ptr<const ExpData> GetData(int index);
    // The first record with that id, or nothing.
    static std::shared_ptr<const ExpData> GetData(const std::string& id);
    static void AddMasterDatas(const GDM_Exp& asset);
};

} // namespace game
