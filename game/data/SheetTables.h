#pragma once
// The tables a workbook can be imported as: their workbook names, resource
// paths, columns (taken from each asset's Param fields, so the importer and
// the loaders cannot disagree) and the row counts their decoding walks.
// Shared by the importer and the run-time asset checks. Immutable; any thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"

namespace game {

enum class SheetColumnType { Int, Float, String };

struct SheetColumn {
    std::string m_Name;
    SheetColumnType m_Type = SheetColumnType::String;
};

struct SheetTable {
    std::string m_Name;           // workbook file name without ".xlsx": "FoodSetListData"
    std::string m_ResourcePath;   // "_GameData/FoodSetListData"; empty for tables no loader reads
    std::vector<SheetColumn> m_Columns;
    std::size_t m_MinRows = 0;    // data rows every worksheet needs (its decoding walks them)
    // Grid tables keep blank rows, as rows of the grid; row tables drop
    // blank rows at the end of a worksheet, which spreadsheets leave behind.
    bool m_KeepBlankRows = false;
    // Columns holding codes, and the test for a recognised code (importer
    // warnings and the review dump); empty when the table has no codes.
    std::vector<std::string> m_CodeColumns;
    bool (*m_IsCode)(std::string_view cell) = nullptr;

    const SheetColumn* FindColumn(std::string_view name) const;
    // Where the build puts the imported asset: "_GameData/<name>".
    std::string OutputPath() const;
};

const std::vector<SheetTable>& SheetTables();
const SheetTable* FindSheetTable(std::string_view name);

// Checks a parsed asset against its table before a loader converts it: every
// column present with its type, and every worksheet at least as long as the
// table walks. Problems are returned with the asset path, sheet and row.
std::vector<std::string> CheckSheetAsset(const eng::Json& asset, const SheetTable& table, const std::string& path);

// Reads a sheet asset of type T from parsed JSON; logs every problem with the
// path and returns empty when the asset does not fit, so the caller keeps
// what it had.
template <class T>
std::shared_ptr<T> ReadSheetAsset(const eng::Json& json, std::string_view tableName, const std::string& path) {
    const SheetTable* table = FindSheetTable(tableName);
    std::vector<std::string> problems;
    if (!table) problems.push_back(std::string("no sheet table is named ") + std::string(tableName));
    else problems = CheckSheetAsset(json, *table, path);
    auto asset = std::make_shared<T>();
    if (problems.empty()) {
        eng::JsonReadOptions opt;
        opt.requireAll = true;
        for (auto& p : eng::FromJson(json, *asset, opt).problems) problems.push_back(path + ": " + p);
    }
    if (!problems.empty()) {
        for (const auto& p : problems) eng::Log::Error(p);
        return nullptr;
    }
    asset->SetPath(path);
    return asset;
}

} // namespace game
