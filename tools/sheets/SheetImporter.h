#pragma once
// Turns a workbook into the JSON of its sheet asset, checking it against its
// table: every column present once, every cell of its column's type, every
// worksheet as long as the table reads. Problems name file, sheet and cell.
// Plain functions over plain data; any thread.
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "game/data/SheetTables.h"
#include "tools/sheets/XlsxWorkbook.h"

using namespace game;

namespace sheets {

struct ImportResult {
    eng::Json m_Asset;                     // {"sheets": [{"name", "list": [Param...]}]}; null on errors
    std::vector<std::string> m_Errors;     // the workbook does not fit: no asset
    std::vector<std::string> m_Warnings;   // fits, but a code cell places nothing
    bool Ok() const { return m_Errors.empty(); }
};

// label names the workbook in messages (normally its path).
ImportResult ImportWorkbook(const XlsxWorkbook& workbook, const SheetTable& table, const std::string& label);

// The table a workbook file is imported as: its file name without folder and
// ".xlsx" (or ".json", for dumps of imported assets).
std::string TableNameOf(const std::string& path);

} // namespace sheets
