/*
 * Builds the list of importable tables once and checks parsed JSON against it. Column names and
 * types are collected by running each asset's own Fields function, and the code tests wrap the
 * same decoders the conversions use, so a change to either carries over to the checks.
 * ReadSheetAsset looks a table up by name and calls CheckSheetAsset before it fills an asset; only
 * an empty problem list lets it go on.
 */
#include "game/data/SheetTables.h"

#include <set>

#include "engine/core/Log.h"

#include "game/data/GDM_AudioData.h"
#include "game/data/GDM_EnemyPos.h"
#include "game/data/GDM_EnemySetListData.h"
#include "game/data/GDM_Exp.h"
#include "game/data/GDM_FoodSetListData.h"
#include "game/data/GDM_GoalSetData.h"
#include "game/data/GDM_StageData.h"
#include "game/data/GDM_Status.h"
#include "game/data/GDM_Text.h"
#include "game/data/SheetCodes.h"

namespace game {

namespace {

// Visitor for a Param's Fields: the overload picked by the field's type gives the column type, and
// the value is not read. A field of another type, such as bool, binds to none of these references
// and does not compile until an overload is added.
struct ColumnCollector {
    std::vector<SheetColumn> m_Columns;
    void operator()(const char* name, int&) { m_Columns.push_back({name, SheetColumnType::Int}); }
    void operator()(const char* name, float&) { m_Columns.push_back({name, SheetColumnType::Float}); }
    void operator()(const char* name, std::string&) { m_Columns.push_back({name, SheetColumnType::String}); }
};

template <class Asset> std::vector<SheetColumn> ColumnsOf() {
    typename Asset::Param p;
    ColumnCollector c;
    p.Fields(c);
    return c.m_Columns;
}

// Wrappers are needed because m_IsCode is a plain function pointer returning bool, while the
// decoders return an optional.
bool IsStageCode(std::string_view s) { return DecodeStageCode(s).has_value(); }
bool IsFoodCode(std::string_view s) { return DecodeFoodCode(s).has_value(); }
bool IsEnemyCode(std::string_view s) { return DecodeEnemyCode(s).has_value(); }
bool IsGoalCode(std::string_view s) { return DecodeGoalCode(s).has_value(); }

std::vector<SheetTable> MakeTables() {
    const std::vector<std::string> lanes = {"Lane1", "Lane2", "Lane3", "Lane4", "Lane5"};
    std::vector<std::string> stageCells;
    // Single digits get a leading zero: 9 gives "C09" and 10 gives "C10".
    for (int i = 1; i <= 15; ++i) stageCells.push_back((i < 10 ? "C0" : "C") + std::to_string(i));
    // Values follow the member order of SheetTable. The number after the columns is the fewest
    // rows a worksheet may have; 10 for food and 25 for goals equal the RowNum of their loaders,
    // which index that many rows, so they must change together. With 0, an empty worksheet is
    // accepted.
    return {
        {"AudioData", "_GameData/AudioData", ColumnsOf<GDM_AudioData>(), 0, false, {}, nullptr},
        {"EnemySetListData", "_GameData/EnemySetListData", ColumnsOf<GDM_EnemySetListData>(), 10, true, lanes,
         IsEnemyCode},
        {"FoodSetListData", "_GameData/FoodSetListData", ColumnsOf<GDM_FoodSetListData>(), 10, true, lanes,
         IsFoodCode},
        {"GoalSetData", "_GameData/GoalSetData", ColumnsOf<GDM_GoalSetData>(), 25, true,
         {"Lane1", "Lane1_1", "Lane2", "Lane2_2", "Lane3", "Lane3_2", "Lane4", "Lane4_2", "Lane5"}, IsGoalCode},
        {"StageData", "_GameData/StageData", ColumnsOf<GDM_StageData>(), 1, true, stageCells, IsStageCode},
        {"ExperienceData", "_GameData/ExperienceData", ColumnsOf<GDM_Exp>(), 0, false, {}, nullptr},
        {"TextListData", "_GameData/TextListData", ColumnsOf<GDM_Text>(), 0, false, {}, nullptr},
        {"EnemyPos", "", ColumnsOf<GDM_EnemyPos>(), 0, false, {}, nullptr},
        {"Status", "", ColumnsOf<GDM_Status>(), 0, false, {}, nullptr},
    };
}

} // namespace

const SheetColumn* SheetTable::FindColumn(std::string_view name) const {
    for (const auto& c : m_Columns)
        if (c.m_Name == name) return &c;
    return nullptr;
}

std::string SheetTable::OutputPath() const {
    return m_ResourcePath.empty() ? "_GameData/" + m_Name : m_ResourcePath;
}

const std::vector<SheetTable>& SheetTables() {
    // Built on first use, which the language makes thread-safe for a local static. The vector is
    // const afterwards, so the pointers FindSheetTable returns stay valid.
    static const std::vector<SheetTable> tables = MakeTables();
    return tables;
}

const SheetTable* FindSheetTable(std::string_view name) {
    for (const auto& t : SheetTables())
        if (t.m_Name == name) return &t;
    return nullptr;
}

// Collects problems across the whole asset instead of stopping at the first, except that a missing
// "sheets" list ends the check and a bad column ends its row. Warnings are only logged and do not
// make the asset unfit.
std::vector<std::string> CheckSheetAsset(const eng::Json& asset, const SheetTable& table, const std::string& path) {
    std::vector<std::string> problems;
    const eng::Json* sheets = asset.IsObject() ? asset.Find("sheets") : nullptr;
    if (!sheets || !sheets->IsArray()) {
        problems.push_back(path + ": not a sheet asset (no \"sheets\" list)");
        return problems;
    }
    std::set<std::string> names;
    for (std::size_t s = 0; s < sheets->Size(); ++s) {
        const eng::Json& sheet = (*sheets)[s];
        const eng::Json* list = sheet.IsObject() ? sheet.Find("list") : nullptr;
        const std::string name = sheet.IsObject() ? sheet["name"].AsString(std::string()) : std::string();
        const std::string where = path + ", sheet " + std::to_string(s) + " '" + name + "'";
        // Harmless to the conversion, but a sign of a copied sheet left unrenamed.
        if (!names.insert(name).second) eng::Log::Warn(where, ": a second sheet of that name");
        if (!list || !list->IsArray()) {
            problems.push_back(where + ": no \"list\" of rows");
            continue;
        }
        // A short worksheet still has its rows checked, so one run reports both kinds of problem.
        if (list->Size() < table.m_MinRows)
            problems.push_back(where + ": " + std::to_string(list->Size()) + " rows, the table reads " +
                               std::to_string(table.m_MinRows));
        for (std::size_t r = 0; r < list->Size(); ++r) {
            const eng::Json& row = (*list)[r];
            for (const auto& col : table.m_Columns) {
                // A row that is not an object yields no value, so it is reported as missing its
                // first column.
                const eng::Json* v = row.IsObject() ? row.Find(col.m_Name) : nullptr;
                const bool ok = v && (col.m_Type == SheetColumnType::Int      ? v->IsInteger()
                                      : col.m_Type == SheetColumnType::Float ? v->IsNumber()
                                                                              : v->IsString());
                if (!ok) {
                    problems.push_back(where + ", row " + std::to_string(r) + ": column " + col.m_Name +
                                       (v ? " has the wrong type" : " is missing"));
                    break;   // one line per row is enough to find it
                }
                // A length along the course: a negative one lays the pattern backwards.
                if (col.m_Name == "ZSize" && v->AsInt64() < 0)
                    eng::Log::Warn(where, ", row ", r, ": ZSize is negative (", v->AsInt64(), ")");
            }
        }
    }
    return problems;
}

} // namespace game
